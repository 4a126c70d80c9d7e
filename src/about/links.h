// The web pages and e-mail addresses the About, donation and credits windows
// point to; each is set when the build is configured.
#pragma once

#include <QString>
#include <QUrl>

namespace tidemark {

enum class Link {
    Website,      // our website
    Blog,         // our blog
    Encyclopedia, // the encyclopedia article about Malaysia
    DonatePaypal, // donation page on PayPal
    DonateCoffee, // donation page on Buy Me a Coffee
    TeamBlog,     // the team's own pages: blog,
    TeamSocial,   // social network,
    TeamVideo,    // video channel,
    TeamAbout,    // and "about us"
    MailPrimary,  // feedback e-mail addresses
    MailSecondary,
};

// The address as the windows show it (an e-mail address without "mailto:").
QString linkText(Link link);
// The address to open: web pages as they are, e-mail addresses as mailto:.
QUrl linkUrl(Link link);
// Hands the address to the desktop (browser or mail program); false when
// the desktop refused it.
bool openLink(Link link);

} // namespace tidemark
