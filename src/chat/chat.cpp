#include "chat/chat.h"
