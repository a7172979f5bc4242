/*
 * Stores each node's position, rotation and scale relative to its parent and works out world
 * values on demand by walking up the parent chain, so a moved parent shows in its children at the
 * next read. World setters convert their argument into the parent's space before storing it.
 * SetParent updates both ends of the parent link and refuses loops, since the walks up the chain
 * end only at a null parent.
 */
#include <algorithm>

#include "platform/object.h"

namespace {
glm::mat4 LocalMatrix(Vector3 position, Quaternion rotation, Vector3 scale) {
    // Scaling the rotation's columns applies scale first, along the node's own axes, then
    // rotation, then translation.
    glm::mat4 m = glm::mat4_cast(rotation);
    m[0] *= scale.x;
    m[1] *= scale.y;
    m[2] *= scale.z;
    m[3] = glm::vec4(position, 1.f);
    return m;
}
}  // namespace

glm::mat4 Transform::localToWorldMatrix() const {
    glm::mat4 local = LocalMatrix(localPosition_, localRotation_, localScale_);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}

Vector3 Transform::position() const {
    if (!parent_) return localPosition_;
    return Vector3(parent_->localToWorldMatrix() * glm::vec4(localPosition_, 1.f));
}

void Transform::SetPosition(Vector3 world) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
}

Quaternion Transform::rotation() const {
    return parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
}

void Transform::SetRotation(Quaternion world) {
    Quaternion w = glm::normalize(world);
    localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * w) : w;
}

Vector3 Transform::lossyScale() const {
    // Multiplies per axis and ignores the rotations between levels.
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

void Transform::Translate(Vector3 offset, Space space) {
    Vector3 world = space == Space::Self ? rotation() * offset : offset;
    SetPosition(position() + world);
}

void Transform::Rotate(Vector3 degrees, Space space) {
    Quaternion turn = Euler(degrees);
    if (space == Space::Self) {
        // Multiplying on the right turns about the node's own axes; on the left, below, about the
        // world's.
        SetLocalRotation(localRotation_ * turn);
    } else {
        SetRotation(turn * rotation());
    }
}

void Transform::LookAt(Vector3 target) {
    Vector3 direction = target - position();
    // A target at the node's own position gives no direction, so the rotation stays.
    if (glm::length(direction) < 1e-6f) return;
    SetRotation(LookRotation(direction, Vectors::up));
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    return Vector3(localToWorldMatrix() * glm::vec4(local, 1.f));
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    return Vector3(glm::inverse(localToWorldMatrix()) * glm::vec4(world, 1.f));
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_ || newParent == this) return;
    if (newParent && newParent->IsChildOf(*this)) return;  // would make a loop
    // Read before relinking, because these values depend on the old parent.
    Vector3 worldPosition = position();
    Quaternion worldRotation = rotation();
    Vector3 worldScale = lossyScale();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        SetPosition(worldPosition);
        SetRotation(worldRotation);
        Vector3 parentScale = parent_ ? parent_->lossyScale() : Vector3(1);
        // World scale 6 under a parent of scale 2 stores 3.
        localScale_ = worldScale / parentScale;
    }
    // A node without a parent counts as having an active one.
    gameObject().RefreshActiveInHierarchy(parent_ ? parent_->gameObject().activeInHierarchy() : true);
}

Transform* Transform::Find(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (Transform* child : children_) {
        if (child->gameObject().name == first) {
            if (slash == std::string_view::npos) return child;
            // For "a/b", "b" is searched at every depth below "a"; if that fails, the next child
            // named "a" is tried.
            if (Transform* deeper = child->Find(path.substr(slash + 1))) return deeper;
        }
    }
    if (slash != std::string_view::npos) return nullptr;
    // A bare name searches every depth.
    for (Transform* child : children_)
        if (Transform* deeper = child->Find(path)) return deeper;
    return nullptr;
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    // Starts at this node, so a node counts as its own child.
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}
