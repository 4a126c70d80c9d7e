// Whether the current user may administer this computer.
#pragma once

#include <QStringList>

namespace tidemark {

// True for root and for members of the administrators' group of the system
// (sudo on Debian, wheel on Fedora and Arch, admin on older Ubuntu).
bool isUserAnAdmin();

// The rule itself, for a user id and the names of the user's groups.
bool isAdministrator(unsigned userId, const QStringList &groupNames);

} // namespace tidemark
