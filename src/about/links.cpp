#include "about/links.h"

#include "identity/buildconfig.h"
#include "platform/desktop.h"

namespace tidemark {

namespace {

struct LinkRow
{
    Link link;
    const char *address;
};

// Every address in one place; by default all lie under the reserved .invalid
// domain, so that no stranger owns what the program points to.
constexpr LinkRow kLinks[] = {
    {Link::Website, build::websiteUrl},           {Link::Blog, build::blogUrl},
    {Link::Encyclopedia, build::encyclopediaUrl}, {Link::DonatePaypal, build::donatePaypalUrl},
    {Link::DonateCoffee, build::donateCoffeeUrl}, {Link::TeamBlog, build::teamBlogUrl},
    {Link::TeamSocial, build::teamSocialUrl},     {Link::TeamVideo, build::teamVideoUrl},
    {Link::TeamAbout, build::teamAboutUrl},       {Link::MailPrimary, build::mailPrimary},
    {Link::MailSecondary, build::mailSecondary},
};

bool isMail(Link link)
{
    return link == Link::MailPrimary || link == Link::MailSecondary;
}

} // namespace

QString linkText(Link link)
{
    for (const LinkRow &row : kLinks) {
        if (row.link == link)
            return QString::fromUtf8(row.address);
    }
    return QString();
}

QUrl linkUrl(Link link)
{
    const QString text = linkText(link);
    if (text.isEmpty())
        return QUrl();
    if (isMail(link))
        return QUrl(QStringLiteral("mailto:") + text);
    return QUrl(text, QUrl::StrictMode);
}

bool openLink(Link link)
{
    // Only web pages and mail: a packager's typo must not turn a link into a
    // local file or program that the desktop would open.
    const QUrl url = linkUrl(link);
    const QString scheme = url.scheme();
    if (!url.isValid() ||
        (isMail(link) ? scheme != QLatin1String("mailto")
                      : scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        return false;
    return Desktop::open(url);
}

} // namespace tidemark
