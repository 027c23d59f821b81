// The observable host, gift and menu lists of Model, and the helpers of their stores.
#pragma once

#include "model/GiftList.h"
#include "model/MenuList.h"
#include "model/RoomList.h"

namespace HostLists {
//! Empties every list and drops every sort; tests only.
void resetForTest();
} // namespace HostLists
