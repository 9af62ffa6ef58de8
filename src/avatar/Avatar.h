// Avatar: the avatar model of the document (root node with skin controllers,
// body, measures and sizing). Held by value by the document store. GUI
// thread only.
#pragma once

namespace Sartorine {

class Avatar {
public:
    Avatar() = default;
    virtual ~Avatar() = default;
};

} // namespace Sartorine
