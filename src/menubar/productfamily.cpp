#include "menubar/productfamily.h"

#include "identity/identity.h"

#include <QList>
#include <QPair>

namespace tidemark {

QString productFolderNameFor(const QString &code)
{
    // We make one product; a second one would add its row here.
    static const QList<QPair<QString, QString>> families = {
        {identity::trademarkCode(), QStringLiteral("LedgerLantern")},
    };
    for (const auto &[familyCode, folder] : families) {
        if (familyCode == code)
            return folder;
    }
    return QString();
}

QString productFolderName()
{
    return productFolderNameFor(identity::trademarkCode());
}

} // namespace tidemark
