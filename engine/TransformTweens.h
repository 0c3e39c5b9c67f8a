/*
 * Builds tweens from a pair of small functions, one reading a property and one writing it back,
 * and hands them to the tween manager of the object's own engine. The transform shortcuts differ
 * in the property they bind, in world or local space, and in the manager call that drives it: To,
 * Punch, Shake or Path. Writes go through the Transform setters, so an animated change reaches the
 * engine like any other. The functions hold references, so the target and life set on each tween
 * matter as much as the motion.
 */
#pragma once
// Tween shortcuts for transforms and audio sources. Each tween targets the transform
// (or source) and carries its object's life, so killing by target works and a tween
// on a destroyed object stops without touching it.
#include <vector>

#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/tween/Tween.h"

namespace engine {

namespace detail {
inline tween::TweenManager& TweensOf(Transform& t) { return t.gameObject().engine().tweens(); }
// Binds the tween to the transform's address, which DOKill later matches, and to the owner's life.
// A new transform shortcut must pass through here, because its functions hold a bare reference to
// the transform.
inline tween::Tween Targeted(tween::Tween tw, Transform& t) {
    tw.SetTarget(&t, t.gameObject().Life());
    return tw;
}
}  // namespace detail

// World space: each write converts through the parent as it stands at that moment, so a parent
// that moves meanwhile does not shift the path.
inline tween::Tween DOMove(Transform& t, Vec3 to, float duration) {
    return detail::Targeted(detail::TweensOf(t).To([&t] { return t.position(); },
                                                   [&t](Vec3 v) { t.SetPosition(v); }, to, duration),
                            t);
}

// Local space: the object still follows its parent while it moves, and `to` is measured from the
// parent.
inline tween::Tween DOLocalMove(Transform& t, Vec3 to, float duration) {
    return detail::Targeted(detail::TweensOf(t).To([&t] { return t.localPosition(); },
                                                   [&t](Vec3 v) { t.SetLocalPosition(v); }, to, duration),
                            t);
}

inline tween::Tween DOMoveX(Transform& t, float to, float duration) {
    return detail::Targeted(
        detail::TweensOf(t).To([&t] { return t.position().x; },
                               [&t](float x) {
                                   // The position is read anew on each write and only x replaced,
                                   // so a DOMoveY running beside this one keeps its progress.
                                   // Capturing the whole position once at the start would freeze
                                   // the other axes.
                                   Vec3 p = t.position();
                                   p.x = x;
                                   t.SetPosition(p);
                               },
                               to, duration),
        t);
}

inline tween::Tween DOMoveY(Transform& t, float to, float duration) {
    return detail::Targeted(
        detail::TweensOf(t).To([&t] { return t.position().y; },
                               [&t](float y) {
                                   Vec3 p = t.position();
                                   p.y = y;
                                   t.SetPosition(p);
                               },
                               to, duration),
        t);
}

// The local counterpart of DOMoveY: y here runs along the parent's own axis, which differs from
// world y when the parent is rotated.
inline tween::Tween DOLocalMoveY(Transform& t, float to, float duration) {
    return detail::Targeted(
        detail::TweensOf(t).To([&t] { return t.localPosition().y; },
                               [&t](float y) {
                                   Vec3 p = t.localPosition();
                                   p.y = y;
                                   t.SetLocalPosition(p);
                               },
                               to, duration),
        t);
}

inline tween::Tween DOScale(Transform& t, Vec3 to, float duration) {
    return detail::Targeted(detail::TweensOf(t).To([&t] { return t.localScale(); },
                                                   [&t](Vec3 v) { t.SetLocalScale(v); }, to, duration),
                            t);
}

// Sets all three axes to the same value, z included: 2 becomes (2, 2, 2).
inline tween::Tween DOScale(Transform& t, float to, float duration) { return DOScale(t, Vec3{to, to, to}, duration); }

// Works on summed world angles, which are not wrapped. With the parent at 30, writing 90 stores a
// local angle of 60.
inline tween::Tween DORotate(Transform& t, Vec3 toEuler, float duration) {
    return detail::Targeted(detail::TweensOf(t).To([&t] { return t.eulerAngles(); },
                                                   [&t](Vec3 v) { t.SetEulerAngles(v); }, toEuler, duration),
                            t);
}

inline tween::Tween DOLocalRotate(Transform& t, Vec3 toEuler, float duration) {
    return detail::Targeted(detail::TweensOf(t).To([&t] { return t.localEulerAngles(); },
                                                   [&t](Vec3 v) { t.SetLocalEulerAngles(v); }, toEuler, duration),
                            t);
}

// Punches work on local values, so the parent can travel during one without being fought. The
// whole local position is written each time, so a DOLocalMove running on the same transform
// competes with it and the later write wins.
inline tween::Tween DOPunchPosition(Transform& t, Vec3 punch, float duration, int vibrato = 10,
                                    float elasticity = 1) {
    return detail::Targeted(detail::TweensOf(t).Punch([&t] { return t.localPosition(); },
                                                      [&t](Vec3 v) { t.SetLocalPosition(v); }, punch, duration,
                                                      vibrato, elasticity),
                            t);
}

inline tween::Tween DOPunchScale(Transform& t, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1) {
    return detail::Targeted(detail::TweensOf(t).Punch([&t] { return t.localScale(); },
                                                      [&t](Vec3 v) { t.SetLocalScale(v); }, punch, duration,
                                                      vibrato, elasticity),
                            t);
}

// Uses local angles, unlike DORotate, so the parent's rotation stays out of the values read and
// written.
inline tween::Tween DOPunchRotation(Transform& t, Vec3 punch, float duration, int vibrato = 10,
                                    float elasticity = 1) {
    return detail::Targeted(detail::TweensOf(t).Punch([&t] { return t.localEulerAngles(); },
                                                      [&t](Vec3 v) { t.SetLocalEulerAngles(v); }, punch, duration,
                                                      vibrato, elasticity),
                            t);
}

// The duration comes before the strength here, while the punches take their vector first and the
// duration after it.
inline tween::Tween DOShakePosition(Transform& t, float duration, Vec3 strength, int vibrato = 10,
                                    float randomness = 90) {
    return detail::Targeted(detail::TweensOf(t).Shake([&t] { return t.localPosition(); },
                                                      [&t](Vec3 v) { t.SetLocalPosition(v); }, duration, strength,
                                                      vibrato, randomness),
                            t);
}

inline tween::Tween DOShakeScale(Transform& t, float duration, Vec3 strength, int vibrato = 10,
                                 float randomness = 90) {
    return detail::Targeted(detail::TweensOf(t).Shake([&t] { return t.localScale(); },
                                                      [&t](Vec3 v) { t.SetLocalScale(v); }, duration, strength,
                                                      vibrato, randomness),
                            t);
}

// The points are world positions. The list is taken by value and moved on to the manager, so the
// caller's own vector is left alone when passed as an lvalue.
inline tween::Tween DOPath(Transform& t, std::vector<Vec3> points, float duration,
                           tween::PathType type = tween::PathType::Linear) {
    return detail::Targeted(detail::TweensOf(t).Path([&t] { return t.position(); },
                                                     [&t](Vec3 v) { t.SetPosition(v); }, std::move(points), duration,
                                                     type),
                            t);
}

// Writes the source's volume directly. The target is the source and not its transform, so DOKill
// on the transform does not match this fade.
inline tween::Tween DOFade(AudioSource& s, float toVolume, float duration) {
    auto tw = s.engine().tweens().To([&s] { return s.volume; }, [&s](float v) { s.volume = v; }, toVolume, duration);
    tw.SetTarget(&s, s.Life());
    return tw;
}

// Kills every tween of the transform, as the game does before moving a piece anew.
inline int DOKill(Transform& t, bool complete = false) { return detail::TweensOf(t).Kill(&t, complete); }

}  // namespace engine
