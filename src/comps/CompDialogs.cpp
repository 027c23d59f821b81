// The QML dialog layer's view of the facade.
#include "comps/CompDialogs.h"

#include "comps/ALERT1_MSG.h"
#include "comps/ALERT2_MSG.h"
#include "comps/ALERT4_MSG.h"
#include "comps/ALERT_FMS_LIST_MSG.h"
#include "comps/ALERT_FMS_MSG.h"
#include "comps/ALERT_GIFT_CONFORM_MSG.h"
#include "comps/ALERT_HTML_MSG.h"
#include "comps/ALERT_OPTION_MSG.h"
#include "comps/ALERT_PAY2_CONFORM_MSG.h"
#include "comps/ALERT_PAY2_MSG.h"
#include "comps/ALERT_PAY3_CONFORM_MSG.h"
#include "comps/ALERT_PAY3_MSG.h"
#include "comps/ALERT_PAY_MSG.h"
#include "comps/ALERT_RECONNECT_MSG.h"
#include "comps/ALERT_UPDATE_MSG.h"
#include "comps/MobileLoading.h"
#include "model/Comp.h"

// Like the other getters here, this asks Comp at each call and stores nothing, so QML binds to the
// very dialog that Comp hands out.
AlertDialog *CompDialogs::ML() const
{
    return Comp::ML();
}

AlertDialog *CompDialogs::ALERT1() const
{
    return Comp::ALERT1();
}

AlertDialog *CompDialogs::ALERT2() const
{
    return Comp::ALERT2();
}

AlertDialog *CompDialogs::ALERT4() const
{
    return Comp::ALERT4();
}

// The base pointer is enough for a frame, since isOpen, buttons and click() are declared on
// AlertDialog.
AlertDialog *CompDialogs::ALERT_OPTION() const
{
    return Comp::ALERT_OPTION();
}

AlertDialog *CompDialogs::ALERT_GIFT_CONFORM() const
{
    return Comp::ALERT_GIFT_CONFORM();
}

AlertDialog *CompDialogs::ALERT_PAY() const
{
    return Comp::ALERT_PAY();
}

AlertDialog *CompDialogs::ALERT_PAY2() const
{
    return Comp::ALERT_PAY2();
}

AlertDialog *CompDialogs::ALERT_PAY3() const
{
    return Comp::ALERT_PAY3();
}

// Keep this apart from ALERT_PAY2(): both return the same base type, so a mix-up would compile and
// put the wrong dialog into the QML property.
AlertDialog *CompDialogs::ALERT_PAY2_CONFORM() const
{
    return Comp::ALERT_PAY2_CONFORM();
}

AlertDialog *CompDialogs::ALERT_PAY3_CONFORM() const
{
    return Comp::ALERT_PAY3_CONFORM();
}

AlertDialog *CompDialogs::ALERT_FMS() const
{
    return Comp::ALERT_FMS();
}

AlertDialog *CompDialogs::ALERT_FMS_LIST() const
{
    return Comp::ALERT_FMS_LIST();
}

AlertDialog *CompDialogs::ALERT_UPDATE() const
{
    return Comp::ALERT_UPDATE();
}

AlertDialog *CompDialogs::ALERT_RECONNECT() const
{
    return Comp::ALERT_RECONNECT();
}

// A further dialog needs a getter here and a Q_PROPERTY in the header; the getters are not
// invokable, so QML reaches them only through the properties.
AlertDialog *CompDialogs::ALERT_HTML() const
{
    return Comp::ALERT_HTML();
}
