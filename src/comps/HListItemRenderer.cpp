// Colours, marks, band and price lines of a host row.
#include "comps/HListItemRenderer.h"

#include "comps/ServerText.h"
#include "model/Convert.h"
#include "ui/CachedImage.h"

// These texts are resolved by GET() inside setRoom(), so a row keeps the wording chosen at its
// last hand-over.
const LANGModel HListItemRenderer::AS_001 = langText(QStringLiteral("免費聊天"), QStringLiteral("免费聊天"));
const LANGModel HListItemRenderer::AS_002 = langText(QStringLiteral("一對一"), QStringLiteral("一对一"));
const LANGModel HListItemRenderer::AS_003 = langText(QStringLiteral("免費視訊"), QStringLiteral("免费视讯"));
const LANGModel HListItemRenderer::AS_004 = langText(QStringLiteral("一對多"), QStringLiteral("一对多"));
const LANGModel HListItemRenderer::AS_005 = langText(QStringLiteral("空閒中"), QStringLiteral("空闲中"));
const LANGModel HListItemRenderer::AS_007 = langText(QStringLiteral("一對多聊天中"), QStringLiteral("一对多聊天中"));
const LANGModel HListItemRenderer::AS_008 = langText(QStringLiteral("一對一忙線中"), QStringLiteral("一对一忙线中"));
const LANGModel HListItemRenderer::AS_009 = langText(QStringLiteral("不在線上"), QStringLiteral("不在在线"));

HListItemRenderer::HListItemRenderer(QObject *parent) : QObject(parent) {}

// A value that is no RoomPtr, or a null one, returns early: the fields stay and changed() is not
// sent.
void HListItemRenderer::setData(const QVariant &item)
{
    if (!item.canConvert<RoomPtr>())
        return;
    const RoomPtr room = item.value<RoomPtr>();
    if (!room)
        return;
    setRoom(*room);
}

void HListItemRenderer::setRoom(const RoomModel &room)
{
    CachedImage::sharedCache();
    m_iconPlaceholder = defaultIcon;
    m_iconField = room.PHOTO;
    m_L1 = ServerText::cut(room.NAME, ServerText::kField);
    m_L2 = ServerText::cut(room.AID, ServerText::kField);

    // PAY5 2 blanks the one-to-many price and PAY5 4 the one-to-one price; other values show both.
    // With PAY5 2, AC1 is empty and AC2 carries PAY7. The labels are literals and do not follow
    // the language.
    m_AC1 = room.PAY5 == 2 ? QStringLiteral("") : u"一對多: " + Convert::numberInFull(room.PAY6) + u" 點/分";
    m_AC2 = room.PAY5 == 4 ? QStringLiteral("") : u"一對一: " + Convert::numberInFull(room.PAY7) + u" 點/分";

    m_R3 = room.R3 == u"1" ? QStringLiteral("麥") : QStringLiteral("");
    m_R3Color = QStringLiteral("#FF00FF");

    // AR4 is compared as it stands, without the trimming R4 gets below, so " 0" would end in the
    // "--" branch.
    if (room.AR4 == u"0") {
        m_AR4 = QStringLiteral("普");
        m_AR4Color = QStringLiteral("#449900");
    } else if (room.AR4 == u"1") {
        m_AR4 = QStringLiteral("限");
        m_AR4Color = QStringLiteral("#cc0000");
    } else if (room.AR4 == u"2") {
        m_AR4 = QStringLiteral("輔");
        m_AR4Color = QStringLiteral("#dd6600");
    } else {
        m_AR4 = QStringLiteral("--"); // colour left as it was
    }

    bool numeric = false;
    const double state = room.R4.trimmed().toDouble(&numeric);
    // Blank text becomes 0 and text that is no number becomes -1, and both end in the last branch.
    // " 1 " and "1.0" both count as 1, while "2.5" matches no state.
    const double r4 = room.R4.trimmed().isEmpty() ? 0 : (numeric ? state : -1);
    if (r4 == 1) {
        // The band is hidden by opacity alone; its colour may still be that of an earlier record.
        m_bandOpacity = 0;
        m_priceColor = QStringLiteral("#666666");
        // Only in this state does PAY5 choose the status text; the branches below ignore it. A
        // value outside 0 to 4 takes the default.
        switch (room.PAY5) {
        case 0:
        case 1:
            m_LSTAT = AS_001.GET();
            m_LSTATColor = QStringLiteral("#99004e");
            break;
        case 2:
            m_LSTAT = AS_002.GET();
            m_LSTATColor = QStringLiteral("#4e9900");
            break;
        case 3:
            m_LSTAT = AS_003.GET();
            m_LSTATColor = QStringLiteral("#004e99");
            break;
        case 4:
            m_LSTAT = AS_004.GET();
            m_LSTATColor = QStringLiteral("#004e99");
            break;
        default:
            m_LSTAT = AS_005.GET();
            m_LSTATColor = QStringLiteral("#000000");
        }
    } else if (r4 == 2) {
        m_bandColor = QStringLiteral("#D934B4");
        m_bandOpacity = 1;
        m_LSTATColor = QStringLiteral("#FFFFFF");
        m_LSTAT = AS_007.GET();
        m_priceColor = QStringLiteral("#FFFFFF");
    } else if (r4 == 3) {
        m_bandColor = QStringLiteral("#FF0000");
        m_bandOpacity = 1;
        m_LSTATColor = QStringLiteral("#FFFFFF");
        m_LSTAT = AS_008.GET();
        m_priceColor = QStringLiteral("#FFFFFF");
    } else {
        // Catches whatever is not 1, 2 or 3, so an unknown state looks the same as a host who is
        // not online.
        m_bandColor = QStringLiteral("#AAAAAA");
        m_bandOpacity = 1;
        m_LSTATColor = QStringLiteral("#FFFFFF");
        m_LSTAT = AS_009.GET();
        m_priceColor = QStringLiteral("#AAAAAA");
    }
    // Sent once, after the last field is set, so that bindings never read a mix of two records.
    Q_EMIT changed();
}
