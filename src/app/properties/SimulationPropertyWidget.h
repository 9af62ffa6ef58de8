// SimulationPropertyWidget: the property page of the document's simulation
// settings: the preset, the time step and sub-steps, the CG solve, gravity
// and air damping, the worker threads, the ground and the collision
// switches. Every edit is one undo step; a row shows what was stored (a
// clamped value as clamped). The header row opens and saves .smp files; a
// load is one undo step too. GUI thread only.
#pragma once

#include "app/properties/PropertyEditorUtil.h"

#include <QString>
#include <QWidget>

class QPushButton;

namespace Sartorine {

class SimulationProperties;
class Vestoria;
template <class C, class T> class STCheckboxT;
template <class C, class T> class STComboBoxT;
template <class C, class T> class STDoubleSpinboxT;
template <class C, class T> class STSpinboxT;

class SimulationPropertyWidget : public QWidget, public PropertyEditorUtil {
    Q_OBJECT
public:
    SimulationPropertyWidget(QWidget* parent, Vestoria* mainWindow);
    ~SimulationPropertyWidget() override;

    void SetElements(const std::vector<Element*>& list) override;

    // The bodies of the header's two buttons; the folder of a chosen file
    // is remembered under "CurrentSMPFilePath".
    void OpenOrSaveFile(bool save);
    // False, after a message naming the file, when it cannot be written or
    // read; a failed load changes nothing.
    bool SaveFile(const QString& path);
    bool LoadFile(const QString& path);

    QPushButton* openButton = nullptr;
    QPushButton* saveButton = nullptr;
    STComboBoxT<SimulationProperties, int>* preset = nullptr;
    STDoubleSpinboxT<SimulationProperties, float>* timeStep = nullptr;
    STSpinboxT<SimulationProperties, unsigned int>* subSteps = nullptr;
    STComboBoxT<SimulationProperties, int>* cgFinishCondition = nullptr;
    STSpinboxT<SimulationProperties, unsigned int>* cgIterations = nullptr;
    STDoubleSpinboxT<SimulationProperties, float>* cgResidual = nullptr;
    STSpinboxT<SimulationProperties, unsigned int>* selfCollisionIterations = nullptr;
    STDoubleSpinboxT<SimulationProperties, float>* airDamping = nullptr;
    STDoubleSpinboxT<SimulationProperties, float>* gravity = nullptr;
    STSpinboxT<SimulationProperties, unsigned int>* cpuCount = nullptr;
    STCheckboxT<SimulationProperties, bool>* groundCollision = nullptr;
    STDoubleSpinboxT<SimulationProperties, float>* groundHeight = nullptr;
    STCheckboxT<SimulationProperties, bool>* avatarTriangleVertex = nullptr;
    STCheckboxT<SimulationProperties, bool>* avatarVertexTriangle = nullptr;
    STCheckboxT<SimulationProperties, bool>* selfTriangleVertex = nullptr;
    STCheckboxT<SimulationProperties, bool>* selfEdgeEdge = nullptr;
    STDoubleSpinboxT<SimulationProperties, float>* avoidanceStiffness = nullptr;
    STCheckboxT<SimulationProperties, bool>* proximityVertexTriangle = nullptr;
    STCheckboxT<SimulationProperties, bool>* proximityEdgeEdge = nullptr;
    STCheckboxT<SimulationProperties, bool>* intersectionResolution = nullptr;
    STCheckboxT<SimulationProperties, bool>* layerBasedCollision = nullptr;

private Q_SLOTS:
    void OnSimulationOpen();
    void OnSimulationSave();

private:
    void SetupPage();
    QWidget* CreateHeaderRow();
    SimulationProperties* FirstSettings() const;

    Vestoria* mainWindow = nullptr;
};

} // namespace Sartorine
