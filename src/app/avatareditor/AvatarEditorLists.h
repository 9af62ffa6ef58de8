// AvatarListWidget, HairListWidget, ShoesListWidget: the avatar editor's
// three picture lists. Each row carries its file path (relative to the
// program folder, or "none" for a row that removes the accessory) as its
// what's-this text and its family tag as its status tip. Children of the
// editor's style page; the editor is not owned. GUI thread only.
#pragma once

#include <QListWidget>

namespace Sartorine {

class DialogAvatarEditor;

class AvatarListWidget : public QListWidget {
public:
    AvatarListWidget(QWidget* parent, DialogAvatarEditor* editor);
    // The six rows in family order, then the list's look.
    void SetupItems();

protected:
    // A press on a row chooses it at once; the base handling (current row,
    // drag, click signals) never runs, and a double click adds nothing.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

public:
    DialogAvatarEditor* editor = nullptr;
};

class HairListWidget : public QListWidget {
public:
    HairListWidget(QWidget* parent, DialogAvatarEditor* editor);

protected:
    // A press on a row chooses it at once; the base handling (current row,
    // drag, click signals) never runs, and a double click adds nothing.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

public:
    DialogAvatarEditor* m_pAvatarEditor = nullptr;
};

class ShoesListWidget : public QListWidget {
public:
    ShoesListWidget(QWidget* parent, DialogAvatarEditor* editor);

protected:
    // A press on a row chooses it at once; the base handling (current row,
    // drag, click signals) never runs, and a double click adds nothing.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

public:
    DialogAvatarEditor* m_pAvatarEditor = nullptr;
};

} // namespace Sartorine
