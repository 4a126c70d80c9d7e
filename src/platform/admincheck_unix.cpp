/*
 * The effective user id 0 always counts as an administrator. Otherwise one of the names sudo,
 * wheel or admin must appear among the groups of the process or among the administrator groups
 * that list the user.
 */
#include "platform/admincheck.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace tidemark {

bool isAdministrator(unsigned userId, const QStringList &groupNames)
{
    if (userId == 0)
        return true;
    for (const QString &name : groupNames) {
        if (name == QLatin1String("sudo") || name == QLatin1String("wheel") || name == QLatin1String("admin"))
            return true;
    }
    return false;
}

namespace {

QString groupName(gid_t gid)
{
    const group *g = getgrgid(gid);
    // An unknown gid or a group without a name gives an empty name, which matches none of the
    // three.
    return g && g->gr_name ? QString::fromLocal8Bit(g->gr_name) : QString();
}

// The groups of this process, plus those the group database lists the user
// in: a user just added to sudo is one before logging in again.
QStringList currentGroupNames()
{
    QStringList names;
    names << groupName(getegid());
    const int count = getgroups(0, nullptr);
    if (count > 0) {
        std::vector<gid_t> gids(static_cast<size_t>(count));
        // The first call only asks for the count. The loop uses got, so a failing call (-1) adds
        // no names.
        const int got = getgroups(count, gids.data());
        for (int i = 0; i < got; ++i)
            names << groupName(gids[static_cast<size_t>(i)]);
    }
    // Membership is matched on the user's name; a name added twice does no harm.
    if (const passwd *pw = getpwuid(geteuid()); pw && pw->pw_name) {
        for (const char *admin : {"sudo", "wheel", "admin"}) {
            const group *g = getgrnam(admin);
            if (!g || !g->gr_mem)
                continue;
            for (char **member = g->gr_mem; *member; ++member) {
                if (qstrcmp(*member, pw->pw_name) == 0)
                    names << QString::fromLatin1(admin);
            }
        }
    }
    return names;
}

} // namespace

bool isUserAnAdmin()
{
    return isAdministrator(static_cast<unsigned>(geteuid()), currentGroupNames());
}

} // namespace tidemark
