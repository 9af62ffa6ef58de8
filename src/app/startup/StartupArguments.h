// The start-up argument string handed to the main window or to the instance
// already running: every argument, the program path included, followed by
// "^"; empty without arguments. An empty argument ends the list.
#pragma once

#include <QString>
#include <QStringList>

namespace Sartorine {

QStringList ArgumentsBeforeFirstEmpty(const QStringList& arguments);
QString BuildStartupArgumentString(const QStringList& arguments);

} // namespace Sartorine
