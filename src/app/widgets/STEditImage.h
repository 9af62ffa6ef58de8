// STEditImage: a property page's texture chooser: the property name, a
// thumbnail and the choose and remove buttons. Choosing runs the file dialog
// with the 3D view's timer stopped around it. Created without a parent; the
// page's layout adopts it. GUI thread.
#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPixmap;
class QToolButton;

namespace Sartorine {

class Element;

class STEditImage : public QWidget {
    Q_OBJECT
public:
    STEditImage(const QString& label, QWidget* ownerPage);

    void SetPixmap(const QPixmap* pixmap);
    // Off: the thumbnail and both buttons are disabled and a press on the
    // thumbnail opens nothing.
    void SetUsable(bool usable);
    virtual void SetElements(const QList<Element*>& elements);

    // The texture file shown now; the typed editor keeps it current.
    QString path;

    QLabel* label = nullptr;
    QLabel* lbModif = nullptr;
    QToolButton* btModif = nullptr;
    QToolButton* btDelete = nullptr;

Q_SIGNALS:
    void ImageChanged(QString path);
    void TextureChanged();

public Q_SLOTS:
    virtual void OnTextureChanged(QString path);
    virtual void OnPushToolButton();
    virtual void OnPushDeleteToolButton();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* ownerPage = nullptr;
};

// The file filter of the texture chooser.
QString TextureImageFilter();
// The style of a property page's tool button from its picture stem: the
// stem's _none, _over and _on pictures.
QString PropertyButtonStyle(const char* stem);

} // namespace Sartorine
