// STOutterFrame, STSubFrame, STSubInnerFrame: the dark outer frame of a
// dialog and its two lighter inner frames. Each names and styles itself;
// the style sheet selects the frame by that name, so a form must not rename
// it. Owned by their parent through Qt parenting; GUI thread.
#pragma once

#include <QFrame>

namespace Sartorine {

class STOutterFrame : public QFrame {
public:
    explicit STOutterFrame(QWidget* parent = nullptr);
};

class STSubFrame : public QFrame {
public:
    explicit STSubFrame(QWidget* parent = nullptr);
};

class STSubInnerFrame : public QFrame {
public:
    explicit STSubInnerFrame(QWidget* parent = nullptr);
};

} // namespace Sartorine
