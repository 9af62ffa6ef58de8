// The library, scene and main frame an avatar load needs, torn down with the
// avatar it left, for the benchmarks that open bodies as the window does.
#pragma once

#include "document/AvatarLoading.h"
#include "document/Library.h"
#include "scene/SceneGraph.h"
#include "support/RecordingFrame.h"

#include <QString>

namespace VstBench {

struct AvatarSession {
    AvatarSession()
    {
        Sartorine::gLibrary.Initialize();
        scene = new Sartorine::SceneGraph;
        Sartorine::gLibrary.mainFrame = &frame;
    }
    ~AvatarSession()
    {
        frame.RemoveAvatar();
        Sartorine::gLibrary.mainFrame = nullptr;
        delete scene;
        Sartorine::gLibrary.ClearAll();
    }
    AvatarSession(const AvatarSession&) = delete;
    AvatarSession& operator=(const AvatarSession&) = delete;
    // As the open command loads a body: scale 1, axes as stored, an STL
    // file's content taken from its read for the options when given.
    bool Load(const QString& path, Sartorine::StlFileContent* ahead = nullptr)
    {
        return Sartorine::LoadAvatarModel(*scene, path, 1.0f, false, 0, 1, 2, false, false,
                                          false, false, true,
                                          Sartorine::MeshChoice::ByExtension, ahead);
    }
    VstTest::ThumbnailFrame frame;
    Sartorine::SceneGraph* scene = nullptr;
};

} // namespace VstBench
