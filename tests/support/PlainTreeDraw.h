// A loaded tree drawn as plain GL, for the screen tests of the model
// readers and loaders. Needs a current GL context.
#pragma once

#include <GL/glew.h>

#include "graphics/IndexedMesh.h"
#include "graphics/MatShape.h"
#include "graphics/Material.h"
#include "graphics/Shape.h"
#include "graphics/Source.h"
#include "graphics/Texture.h"
#include "scene/Transformer3D.h"

#include <map>

namespace VstTest {

using namespace Sartorine;

// The loaded tree as a plain GL drawing: every render mesh's triangles at
// the shape's positions (world space once skinned), textured by its
// material's diffuse map through the mesh's texture-coordinate set.
inline void DrawTree(Sartorine::Transformer3D* root)
{
    std::map<int, MatShape*> objects;
    root->CollectMatShapes(objects, false);
    for (const auto& entry : objects) {
        MatShape* object = entry.second;
        const Shape* shape = object->shape;
        const float* p = shape->GetPositions();
        for (size_t m = 0; m < shape->meshes.size(); ++m) {
            unsigned index = unsigned(m);
            MatMesh* drawn = object->GetMatMesh(&index);
            const IndexedMesh* mesh = shape->meshes[m];
            const Texture* map = drawn && drawn->material ? drawn->material->FindTextureByType(1) : nullptr;
            const size_t set = drawn && !drawn->texCoordSlots.empty() ? drawn->texCoordSlots[0] : 0;
            const bool textured = map && set < mesh->texCoordSources.size();
            if (textured) {
                glEnable(GL_TEXTURE_2D);
                map->ApplyParameters();
                glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
            } else {
                glDisable(GL_TEXTURE_2D);
            }
            const Source* uv = textured ? shape->sources[size_t(mesh->texCoordSources[set])] : nullptr;
            glBegin(GL_TRIANGLES);
            for (uint32_t k = 0; k < mesh->cornerCount; ++k) {
                if (uv) glTexCoord2fv(uv->data + size_t(mesh->texCoordIndices[set][k]) * 2);
                glVertex3fv(p + size_t(mesh->positionIndices[k]) * 3);
            }
            glEnd();
        }
    }
    glDisable(GL_TEXTURE_2D);
}


} // namespace VstTest
