// ColladaLoader: the document's animation channels into transformer
// animations of one articulated animation, and the constant animations that
// make it cover the whole tree.
#include "avatar/ArticulatedBodyAnimation.h"
#include "avatar/TransformerAnimation.h"
#include "document/ColladaLoaderDom.h"
#include "models/DomSourceReader.h"
#include "scene/Transformer3D.h"

#include <cstdio>
#include <cstring>
#include <set>

namespace Sartorine {

using namespace Collada;

namespace {

// Nested <animation> containers deeper than this are not read.
constexpr int kMaxAnimationDepth = 64;

// These four types are both what a channel may target and what transformIndex counts, so the two
// uses must keep the same list. Another transform in a node, such as <skew>, is refused as a
// target and passed over in the count.
bool IsTransform(daeInt type)
{
    return type == domTranslate::ID() || type == domRotate::ID() || type == domScale::ID() ||
           type == domMatrix::ID();
}

// Appends an element's own channels first, then those of its nested elements, so records follow
// the document from the outside in. The animation in d must exist before the first call, and it
// receives the raw pointers.
void ReadAnimation(ColladaLoader::Impl& d, domAnimation* element, int depth)
{
    Log("Start Animation Creation (%s) \n", element->getId() ? element->getId() : "");
    for (size_t i = 0; i < element->getChannel_array().getCount(); ++i)
        for (TransformerAnimation* a : d.CreateTransformerAnimation(element->getChannel_array()[i]))
            d.animation->records.push_back(a);
    // Exporters nest one animation per bone inside a container.
    if (depth < kMaxAnimationDepth)
        for (size_t i = 0; i < element->getAnimation_array().getCount(); ++i)
            ReadAnimation(d, element->getAnimation_array()[i], depth + 1);
}

} // namespace

// The time range is taken once, after the whole element is read, because AddConstantAnimations
// places its keys from startTime and endTime.
void ColladaLoader::Impl::CreateAnimation(domAnimation* element)
{
    ReadAnimation(*this, element, 0);
    animation->UpdateTimeRange();
}

// Turns one channel into an animation for each copy of the node it targets, and hands them to the
// caller as raw pointers. Any refusal returns an empty list, so a bad channel is dropped alone and
// the others still load.
std::vector<TransformerAnimation*> ColladaLoader::Impl::CreateTransformerAnimation(domChannel* channel)
{
    if (!channel->getTarget()) return {};
    const std::string target = channel->getTarget();
    daeElement* element = daeSIDResolver(document, target.c_str()).getElement();
    if (!element) return {};
    daeElement* parent = element->getParentElement();
    // The cast gives null unless the parent is a <node>, which the static_cast further down relies
    // on. A node with no copy in the tree has nothing to animate.
    const auto copies = daeSafeCast<domNode>(parent) ? nodeTable.find(parent) : nodeTable.end();
    if (copies == nodeTable.end() || copies->second.empty()) {
        Log("  Transformer not found in CreateTransformerAnimation\n");
        return {};
    }
    Transformer3D* node = copies->second.front();
    const daeInt type = element->typeID();
    if (!IsTransform(type)) {
        Log("  animation target not supported target=%s\n", target.c_str());
        return {};
    }
    auto a = std::make_unique<TransformerAnimation>();
    a->targetNode = node;
    // Adds one for each transform that stands before the target. With <translate>, <rotate>,
    // <rotate> and the last one as target, two are added.
    const daeElementRefArray& contents = static_cast<domNode*>(parent)->getContents();
    for (size_t i = 0; i < contents.getCount() && contents[i] != element; ++i)
        if (IsTransform(contents[i]->typeID())) ++a->transformIndex;
    a->kind = type == domRotate::ID() ? 0 : type == domTranslate::ID() ? 1 : type == domScale::ID() ? 2 : 3;

    std::string member;
    // "arm/translate.X" leaves "X", while "arm/matrix(1)(2)" leaves "1)(2)", without its first
    // parenthesis. A target without either sign leaves member empty and means the whole transform.
    size_t at = target.find('.');
    if (at == std::string::npos) at = target.find('(');
    if (at != std::string::npos) member = target.substr(at + 1);
    // Gives the element's static values, or null when it holds fewer than wanted, so no caller
    // reads past a short array. The last case can only be a matrix, as IsTransform let just four
    // types through.
    auto values = [&](size_t wanted) -> const double* {
        if (type == domTranslate::ID() || type == domScale::ID()) {
            const domFloat3& v = type == domTranslate::ID() ? static_cast<domTranslate*>(element)->getValue()
                                                            : static_cast<domScale*>(element)->getValue();
            return v.getCount() >= wanted ? &v[0] : nullptr;
        }
        if (type == domRotate::ID()) {
            const domFloat4& v = static_cast<domRotate*>(element)->getValue();
            return v.getCount() >= wanted ? &v[0] : nullptr;
        }
        const domFloat4x4& v = static_cast<domMatrix*>(element)->getValue();
        return v.getCount() >= wanted ? &v[0] : nullptr;
    };
    // The component codes are 0 to 2 for X, Y and Z, 3 for the whole transform, 4 for the angle
    // and 5 for a single matrix cell.
    if (member.empty()) {
        a->component = 3;
    } else if (member == "ANGLE") {
        a->component = 4;
        // An ANGLE channel carries no axis, so the axis comes from the element itself.
        if (type == domRotate::ID())
            if (const double* v = values(3)) a->baseVector = Vector3(float(v[0]), float(v[1]), float(v[2]));
    } else if (member == "X" || member == "Y" || member == "Z") {
        a->component = member[0] - 'X';
        if (type == domTranslate::ID() || type == domScale::ID())
            if (const double* v = values(3)) {
                // The channel drives one axis and the element supplies the other two. Translations
                // are lengths and take the unit factor, while scales are plain ratios: with a
                // factor of 10, "0 5 0" becomes 0, 50, 0 for a translation and stays as it is for
                // a scale.
                const float f = type == domTranslate::ID() ? unitFactor : 1.0f;
                a->baseVector = Vector3(float(v[0]) * f, float(v[1]) * f, float(v[2]) * f);
            }
    } else {
        int first = -1, second = -1;
        const double* v = type == domMatrix::ID() ? values(16) : nullptr;
        // "1)(2)" reads as 1 and 2. A single index, an unknown member name, a value outside 0 to 3
        // or a target that is no full matrix ends here.
        if (std::sscanf(member.c_str(), "%d)(%d)", &first, &second) != 2 || first < 0 || second < 0 ||
            first > 3 || second > 3 || !v) {
            Log("  targetMember ()() error in CreateTransformerAnimation\n");
            return {};
        }
        a->component = 5;
        a->column = first;
        a->row = second;
        a->baseMatrix = ReadMatrix(v);
    }

    auto* sampler = ResolveAs<domSampler>(channel->getSource());
    if (!sampler || sampler->getInput_array().getCount() == 0) {
        Log("  Input array not found in CreateTransformerAnimation\n");
        return {};
    }
    for (size_t i = 0; i < sampler->getInput_array().getCount(); ++i) {
        domInputLocal* input = sampler->getInput_array()[i];
        auto* source = ResolveAs<domSource>(input->getSource());
        // A source without floats, such as one of names, still goes to the reader, with an empty
        // span.
        const FloatSpan values = source && source->getFloat_array()
                                     ? FloatsOf(source->getFloat_array()->getValue())
                                     : FloatSpan();
        const DomSourceReader reader(source, values.values, values.count);
        // The first input alone decides how many keys there are. They must exist before SetKeyData
        // is called for any input.
        if (i == 0) a->AppendIdentityKeys(reader.count);
        if (!a->SetKeyData(QString::fromUtf8(input->getSemantic() ? input->getSemantic() : ""), reader,
                           unitFactor)) {
            Log("  SetKeyPose error in CreateTransformerAnimation\n");
            return {};
        }
    }
    // Every copy of a node instanced more than once plays the channel.
    std::vector<TransformerAnimation*> made;
    // With room for every copy reserved, the insert below needs no new memory, so nothing can fail
    // between release and storing the pointer.
    made.reserve(copies->second.size());
    // Starts at 1 because the animation built above already targets copy 0.
    for (size_t k = 1; k < copies->second.size(); ++k) {
        made.push_back(new TransformerAnimation(*a));
        made.back()->targetNode = copies->second[k];
    }
    made.insert(made.begin(), a.release());
    return made;
}

void ColladaLoader::Impl::AddConstantAnimations()
{
    std::vector<Transformer*> nodes;
    Transformer::CollectSubtree(loader.root, nodes);
    std::set<const Transformer*> animated;
    for (const TransformerAnimation* a : animation->records) animated.insert(a->targetNode);
    // A start after the end is a range that no key has set, so it becomes 0 to 0.
    if (animation->startTime > animation->endTime) animation->startTime = animation->endTime = 0.0f;
    const float start = animation->startTime, end = animation->endTime;
    for (Transformer* t : nodes) {
        auto* node = dynamic_cast<Transformer3D*>(t);
        if (!node || animated.count(node)) continue;
        animation->records.push_back(new TransformerAnimation(
            std::vector<KeyPose>{KeyPose(start, node->localMatrix), KeyPose(end, node->localMatrix)}));
    }
    animation->UpdateTimeRange();
}

} // namespace Sartorine
