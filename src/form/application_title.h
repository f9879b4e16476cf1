#pragma once
// The application's title, set once at start-up: the caption of its message boxes and the first
// line of the About message.

#include <QString>

namespace halyard {

const QString& ApplicationTitle();
void SetApplicationTitle(const QString& title);

}  // namespace halyard
