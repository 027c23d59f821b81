// Picking a text's slot by language.
#include "model/LANGModel.h"

#include "model/Model.h"

QString LANGModel::GET() const
{
    return GET(Model::SYS_LANG);
}

// A code such as "en-US" matches neither test and gets zh_TW, which is returned even when empty.
QString LANGModel::GET(const QString &language) const
{
    if (language == u"en")
        return en_US.isEmpty() ? zh_TW : en_US;
    if (language == u"zh-CN")
        return zh_CN.isEmpty() ? zh_TW : zh_CN;
    return zh_TW;
}
