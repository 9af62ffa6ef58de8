// STProgressManager: the progress service every long operation reports to.
// One instance, created at start-up and deleted by the document store's
// clean-up. GUI thread only.
#pragma once

#include <QObject>

namespace Sartorine {

class STProgressManager : public QObject {
public:
    explicit STProgressManager(QObject* parent = nullptr) : QObject(parent) {}
    ~STProgressManager() override = default;
};

} // namespace Sartorine
