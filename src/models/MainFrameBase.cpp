#include "models/MainFrameBase.h"

#include <QPixmap>
#include <QSize>
#include <QString>

namespace Sartorine {

QPixmap* MainFrameBase::GrabViewPixmap(const QSize&) { return nullptr; }

bool MainFrameBase::SaveZpacFile(const QString&, const QString&) { return false; }

} // namespace Sartorine
