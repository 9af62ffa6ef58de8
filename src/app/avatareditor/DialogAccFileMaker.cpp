// The accessory map maker: its form, the remembered folder, and the map
// itself: a grid of grown body-triangle boxes, one bucket per accessory
// vertex (its neighbours and then every triangle only when that bucket
// gives none, so every vertex gets its entry and the reader, which binds
// entries in vertex order, binds each to its own triangle).
#include "app/avatareditor/DialogAccFileMaker.h"

#include "app/dialogs/FileDialog.h"
#include "app/widgets/STFrame.h"
#include "avatar/SkinController.h"
#include "core/CNumericLocale.h"
#include "core/DialogMessageBox.h"
#include "core/Failure.h"
#include "core/STProgressManager.h"
#include "core/TitleBar.h"
#include "core/Utility.h"
#include "core/VersionInfo.h"
#include "core/Voxel.h"
#include "core/frame/MainFrameBase.h"
#include "document/AvatarLoading.h"
#include "document/ColladaLoader.h"
#include "document/Library.h"
#include "scene/Transformer3D.h"

#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cfloat>
#include <cstdio>

namespace Sartorine {

namespace {

// Turns a chosen COLLADA accessory into a text map that ties its vertices to triangles of the
// avatar's body skin. The dialog first needs a file from OnLoad; OnMake then takes the offset from
// the form and starts the run. The run loads the accessory, pads a box around each body triangle
// by the offset, files the boxes in a grid whose cell size is their mean extent, and looks up
// triangles for the vertices there. Avatar and progress display are shared through gLibrary, so
// the run must end the progress and remove the accessory on its way out.
const QString kMakerStore = QStringLiteral("AccFileMaker");
const QString kFolderKey = QStringLiteral("LastAccessoryFilePath");

QSettings MakerSettings()
{
    // QSettings can be neither copied nor moved, so returning it by value relies on C++17 building
    // it directly in the caller's variable.
    return QSettings(VersionInfo::Instance().GetOrganizationName(), kMakerStore);
}

// Null for a null window or one of another class, so callers test the result before touching the
// view timer.
MainFrameBase* Frame(QWidget* window) { return dynamic_cast<MainFrameBase*>(window); }

void Progress(const char* text, int percent)
{
    if (gLibrary.progress)
        gLibrary.progress->SetProgressText(QCoreApplication::translate("DialogAccFileMaker", text),
                                           percent);
}

void EndMakerProgress()
{
    if (gLibrary.progress) gLibrary.progress->End();
}

SkinController* BodySkin()
{
    std::vector<SkinController*> skins;
    if (gLibrary.avatar.root) CollectSkinControllers(gLibrary.avatar.root, skins);
    // The node above the skin carries the name, so a skin without a parent is passed over. Callers
    // may rely on a returned skin having a parent.
    for (SkinController* skin : skins)
        if (skin->parent && skin->parent->name == QLatin1String("bodyShape_skin")) return skin;
    return nullptr;
}

// The nearest of the listed triangles; FLT_MAX when none is measurable.
// On equal distances the earlier one wins.
float Nearest(const SkinController& body, const uint32_t* items, uint32_t count,
              const Vector3& p, int& best)
{
    float bestDistance = FLT_MAX;
    for (uint32_t k = 0; k < count; ++k) {
        float wB = 0.0f, wC = 0.0f;
        const float d = body.ClosestPointOnTriangle(items[k], p, wB, wC);
        // The strict test leaves best as the caller set it when the list is empty or no triangle
        // measures below FLT_MAX.
        if (d < bestDistance) {
            bestDistance = d;
            best = int(items[k]);
        }
    }
    return bestDistance;
}

} // namespace

DialogAccFileMaker::DialogAccFileMaker(QWidget* parent) : STDialog(parent)
{
    setObjectName(QStringLiteral("DialogAccFileMaker"));
    setWindowTitle(tr("Accessory Map File Maker"));
    resize(244, 299);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(10);
    layout->setContentsMargins(4, 4, 4, 10);
    auto* outer = new STOutterFrame(this);
    auto* grid = new QGridLayout(outer);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(10);
    grid->setContentsMargins(20, 20, 20, 10);
    const auto section = [&](int row) {
        auto* frame = new STSubFrame(outer);
        grid->addWidget(frame, row, 0);
        return new QVBoxLayout(frame);
    };
    QVBoxLayout* avatarBox = section(0);
    label = new QLabel(tr("Avatar Name"));
    avatarPath = new QLineEdit;
    avatarPath->setEnabled(false);
    avatarBox->addWidget(label);
    avatarBox->addWidget(avatarPath);
    QVBoxLayout* fileBox = section(1);
    label_2 = new QLabel(tr("COLLADA file path"));
    accessoryPath = new QLineEdit;
    accessoryPath->setEnabled(false);
    toolButtonFileOpen = new QPushButton;
    toolButtonFileOpen->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    toolButtonFileOpen->setMinimumSize(18, 19);
    toolButtonFileOpen->setMaximumSize(19, 19);
    toolButtonFileOpen->setIcon(
        QIcon(QStringLiteral(":/Vestoria/Resources/Property/property_btn_open_none.png")));
    toolButtonFileOpen->setIconSize(QSize(19, 19));
    // This row has no parent widget yet; its two controls get theirs when addLayout hangs it under
    // the section's box.
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(accessoryPath);
    fileRow->addWidget(toolButtonFileOpen);
    fileBox->addWidget(label_2);
    fileBox->addLayout(fileRow);
    QVBoxLayout* offsetBox = section(2);
    label_3 = new QLabel(tr("Offset"));
    horizontalSlider = new QSlider(Qt::Horizontal);
    spinBox = new QSpinBox;
    auto* offsetRow = new QHBoxLayout;
    offsetRow->addWidget(horizontalSlider);
    offsetRow->addWidget(spinBox);
    offsetBox->addWidget(label_3);
    offsetBox->addLayout(offsetRow);
    layout->addWidget(outer);
    layout->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(1);
    makeButton = new QPushButton(tr("Make"));
    closeButton = new QPushButton(
        QIcon(QStringLiteral(":/Vestoria/Resources/Popup/pop_txtbtn1_icon_cancel_none.png")),
        tr("Close"));
    closeButton->setIconSize(QSize(16, 16));
    for (QPushButton* b : {makeButton, closeButton}) {
        b->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
        b->setMinimumSize(73, 29);
    }
    buttons->addStretch();
    buttons->addWidget(makeButton);
    buttons->addWidget(closeButton);
    buttons->addStretch();
    layout->addLayout(buttons);
    titleBar = InstallTitleBar();
    mainWindow = parent;
    InitFromSettings();
    connect(makeButton, &QPushButton::clicked, this, &DialogAccFileMaker::OnMake);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
    connect(toolButtonFileOpen, &QPushButton::clicked, this, &DialogAccFileMaker::OnLoad);
    // Slider and spin box drive each other without looping, because setValue emits nothing when
    // the value is unchanged: slider to 40 sets the box to 40, which finds the slider at 40
    // already.
    connect(horizontalSlider, &QSlider::valueChanged, spinBox, &QSpinBox::setValue);
    connect(spinBox, QOverload<int>::of(&QSpinBox::valueChanged), horizontalSlider,
            &QSlider::setValue);
    InstallSpinBoxFilters();
}

void DialogAccFileMaker::InitFromSettings()
{
    QSettings store = MakerSettings();
    // A missing or empty entry is filled with the accessory folder under the program folder, so
    // the first open dialog starts there.
    if (store.value(kFolderKey).toString().isEmpty())
        store.setValue(kFolderKey, GetApplicationFolder() + QStringLiteral("Model/Avatar/Accessory/"));
    const Transformer3D* avatar = gLibrary.avatar.root;
    avatarPath->setText(avatar && !avatar->children.empty() ? avatar->children[0]->name
                                                             : QString());
    offsetMin = 1;
    offsetMax = 500;
    // Ranges go in before the value, since Qt clamps a value to the range in force when it is set.
    horizontalSlider->setRange(offsetMin, offsetMax);
    spinBox->setRange(offsetMin, offsetMax);
    offset = 35;
    spinBox->setValue(offset);
    horizontalSlider->setValue(offset);
}

void DialogAccFileMaker::OnLoad()
{
    MainFrameBase* frame = Frame(mainWindow);
    if (frame) frame->ResetAndStopViewTimer();
    QSettings store = MakerSettings();
    const QString path = FileDialog::GetOpenFileName(this, tr("Open File"),
                                                     store.value(kFolderKey).toString(),
                                                     tr("Accessory File (*.dae)"));
    // A cancelled dialog gives an empty path and keeps the earlier choice; the view timer restarts
    // either way.
    if (!path.isEmpty()) {
        QString folder;
        GetDirectoryWithSlash(path, folder);
        store.setValue(kFolderKey, folder);
        colladaPath = path;
        accessoryPath->setText(path);
    }
    if (frame) frame->ResetAndStartViewTimer();
}

void DialogAccFileMaker::OnMake()
{
    // Stays null until OnLoad has stored a choice, which it does just for a non-empty path.
    if (colladaPath.isNull()) {
        ShowMessageBox(tr("Invalid COLLADA file path"));
        return;
    }
    offset = spinBox->value();
    MakeAccessoryMap(colladaPath);
}

QString DialogAccFileMaker::MapPathFor(const QString& colladaPath)
{
    // hat.DAE gives hat.acc, while hat.obj gives hat.obj.acc.
    return colladaPath.endsWith(QLatin1String(".dae"), Qt::CaseInsensitive)
               ? ReplaceFileExtension(colladaPath, QStringLiteral("acc"))
               : colladaPath + QStringLiteral(".acc");
}

float DialogAccFileMaker::BuildTriangleBoxes(const std::vector<Vector3>& positions,
                                             std::vector<TriangleBox>& boxes) const
{
    // The offset is added on both sides of each axis, so a flat triangle gets a box with thickness
    // too. Spanning 30, 20 and 0 with offset 35, its box measures 100, 90 and 70, and one such box
    // gives a mean of 260 / 3, about 86.7.
    const float o = float(offset);
    double sum = 0.0;
    for (TriangleBox& box : boxes) {
        const Vector3& a = positions[box.corner[0]];
        const Vector3& b = positions[box.corner[1]];
        const Vector3& c = positions[box.corner[2]];
        box.boxMin = Vector3(std::min({a.x, b.x, c.x}) - o, std::min({a.y, b.y, c.y}) - o,
                             std::min({a.z, b.z, c.z}) - o);
        box.boxMax = Vector3(std::max({a.x, b.x, c.x}) + o, std::max({a.y, b.y, c.y}) + o,
                             std::max({a.z, b.z, c.z}) + o);
        sum += double(box.boxMax.x - box.boxMin.x) + double(box.boxMax.y - box.boxMin.y) +
               double(box.boxMax.z - box.boxMin.z);
    }
    return boxes.empty() ? 0.0f : float(sum / (3.0 * double(boxes.size())));
}

bool DialogAccFileMaker::MakeAccessoryMap(const QString& path)
{
    // Begun before the load; every return below is preceded by EndMakerProgress.
    if (gLibrary.progress) gLibrary.progress->Begin(true);
    ColladaLoader loader;
    Transformer3D* accessory = loader.Load(path, true, 1.0f, false);
    if (!accessory) {
        EndMakerProgress();
        return false;
    }
    std::vector<SkinController*> accessorySkins;
    CollectSkinControllers(accessory, accessorySkins);
    const SkinController* body = BodySkin();
    if (!body || body->vertexCount == 0 || body->triangleCount == 0) {
        RemoveAccessory(accessory);
        EndMakerProgress();
        return false;
    }

    std::vector<TriangleBox> boxes(body->triangleCount);
    // Three indices per triangle in a row: triangle 4 owns indices 12, 13 and 14.
    for (uint32_t t = 0; t < body->triangleCount; ++t)
        for (int k = 0; k < 3; ++k) boxes[t].corner[k] = body->indices[3 * t + uint32_t(k)];
    Voxel grid;
    grid.Allocate(2 * body->triangleCount, 20);
    // An offset of at least 1 makes a padded box at least 2 wide on each axis, so the mean used as
    // cell size cannot be zero.
    grid.cellSize = BuildTriangleBoxes(body->positions, boxes);
    std::vector<MeshTriangleBox3D> filed(boxes.size());
    // Boxes are filed under their triangle number, so what a cell lists can go straight to Nearest
    // as triangle indices.
    for (size_t t = 0; t < boxes.size(); ++t) filed[t] = {uint32_t(t), boxes[t].boxMin, boxes[t].boxMax};
    if (grid.CellCount() > 0) grid.InsertTriangles3D(filed);
    Progress("Calculate", 80);

    // Every triangle, for the rare vertex no nearby cell holds a box of.
    std::vector<uint32_t> allTriangles(body->triangleCount);
    for (uint32_t t = 0; t < body->triangleCount; ++t) allTriangles[t] = t;
    const QByteArray bodyName = body->parent->name.toLocal8Bit();
    // Collected in memory, because the count in the file's first line is known after the last
    // vertex.
    QByteArray text;
    uint32_t entries = 0;
    for (const SkinController* skin : accessorySkins) {
        const uint32_t n = skin->vertexCount;
        // Spreads about fifteen progress steps over a skin: 300 vertices give a step of 20 and
        // percentages 80 to 94. With 310 a sixteenth step comes at vertex 300, and the cap of 14
        // holds it at 94. The minimum of 1 keeps a skin under 15 vertices from a remainder by
        // zero.
        const uint32_t step = std::max<uint32_t>(1, n / 15);
        int counter = -1;
        for (uint32_t i = 0; i < n; ++i) {
            if (i % step == 0) Progress("Calculate", 80 + std::min(++counter, 14));
            const Vector3 p = skin->GetVertexPosition(i);
            int best = -1;
            float distance = FLT_MAX;
            if (grid.CellCount() > 0) {
                const uint32_t cell = grid.CellIndex3D(p.x, p.y, p.z);
                distance = Nearest(*body, grid.Items(cell), grid.Count(cell), p, best);
                for (int di = -1; di <= 1 && distance == FLT_MAX; ++di)
                    for (int dj = -1; dj <= 1; ++dj)
                        for (int dk = -1; dk <= 1; ++dk) {
                            const uint32_t near = grid.HashCoordinates3D(
                                grid.CellCoordinate(p.x, 0) + di, grid.CellCoordinate(p.y, 1) + dj,
                                grid.CellCoordinate(p.z, 2) + dk);
                            const float d =
                                Nearest(*body, grid.Items(near), grid.Count(near), p, best);
                            distance = std::min(distance, d);
                        }
            }
            // FLT_MAX here means no listed triangle was measurable, or the grid has no cells; the
            // full search costs a pass over the whole body, so it comes last.
            if (distance == FLT_MAX)
                distance = Nearest(*body, allTriangles.data(), uint32_t(allTriangles.size()), p,
                                   best);
            float st[2] = {0.0f, 0.0f};
            float h = 0.0f;
            if (best >= 0) {
                h = body->ComputeTriangleCoordinates(uint32_t(best), p, st);
                // FLT_MAX means no usable height; zero is written in its place so the entry keeps
                // its shape.
                if (h == FLT_MAX) h = 0.0f;
            } else {
                best = 0; // every triangle degenerate: still one entry for the vertex
            }
            char entry[2200];
            {
                // %f follows the numeric locale and could write a decimal comma; the guard lives
                // just for this one snprintf.
                const CNumericLocale numbers;
                std::snprintf(entry, sizeof entry, "%s %d %f %f %f|^^|", bodyName.constData(),
                              best, double(st[0]), double(st[1]), double(h));
            }
            // Entries run on without line breaks, each closed by its marker, for example:
            // bodyShape_skin 12 0.250000 0.500000 3.000000|^^|
            text += entry;
            ++entries;
        }
    }
    Progress("Make File", 95);
    QFile file(MapPathFor(path));
    // Flushed inside the condition, so an error in the buffered write counts as a failure instead
    // of passing unnoticed at close.
    const bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                         file.write(QByteArray("VertexCount: ") + QByteArray::number(entries) +
                                    "\n" + text) >= 0 &&
                         file.flush();
    file.close();
    RemoveAccessory(accessory);
    if (!written) {
        EndMakerProgress();
        ShowMessageBox(tr("The accessory map file could not be written."));
        return false;
    }
    Progress("Completed", 100);
    // Ended before the closing box, which blocks until it is dismissed.
    EndMakerProgress();
    DialogMessageBox done(tr("Completed."), 0, nullptr, QString());
    done.exec();
    return true;
}

} // namespace Sartorine
