/*
 * Builds tweens that animate one property of a component. Each function passes Run a getter, a
 * setter and an end value, and Run starts the tween on the engine's manager with the component as
 * its target. The lambdas hold raw pointers, which is sound only because the component's life is
 * handed over with the target.
 */
#include "engine/ui/Fades.h"

#include "engine/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

// The tween may outlive the component only as a dropped tween: its life ends it before
// the setter could run again.
template <class C, class T>
tween::Tween Run(C& c, std::function<T()> get, std::function<void(T)> set, T end, float duration) {
    return c.engine().tweens().To(std::move(get), std::move(set), end, duration).SetTarget(&c, c.Life());
}

}  // namespace

tween::Tween FadeTo(SpriteRenderer& r, float alpha, float duration) {
    SpriteRenderer* p = &r;
    // The template arguments are spelled out because std::function parameters cannot be deduced
    // from lambdas.
    return Run<SpriteRenderer, float>(r, [p] { return p->color.a; }, [p](float a) { p->color.a = a; }, alpha, duration);
}

tween::Tween FadeTo(Graphic& g, float alpha, float duration) {
    Graphic* p = &g;
    // Writes color and not tint, so a fade does not disturb the look a button drives through tint.
    return Run<Graphic, float>(g, [p] { return p->color.a; }, [p](float a) { p->color.a = a; }, alpha, duration);
}

// Fades a whole subtree through one value; the graphics below keep their own alpha, which is
// multiplied in when drawn.
tween::Tween FadeTo(CanvasGroup& g, float alpha, float duration) {
    CanvasGroup* p = &g;
    return Run<CanvasGroup, float>(g, [p] { return p->alpha; }, [p](float a) { p->alpha = a; }, alpha, duration);
}

// Writes alpha as well, so running it beside FadeTo on the same component makes both write
// color.a.
tween::Tween ColorTo(SpriteRenderer& r, Color color, float duration) {
    SpriteRenderer* p = &r;
    return Run<SpriteRenderer, Color>(r, [p] { return p->color; }, [p](Color c) { p->color = c; }, color, duration);
}

tween::Tween ColorTo(Graphic& g, Color color, float duration) {
    Graphic* p = &g;
    return Run<Graphic, Color>(g, [p] { return p->color; }, [p](Color c) { p->color = c; }, color, duration);
}

tween::Tween FillTo(Image& image, float amount, float duration) {
    Image* p = &image;
    // Goes through the setter, which clamps each step: an ease that overshoots to 1.1 stays at 1.
    return Run<Image, float>(image, [p] { return p->fillAmount(); }, [p](float v) { p->SetFillAmount(v); }, amount,
                             duration);
}

tween::Tween OrthoSizeTo(Camera& camera, float size, float duration) {
    Camera* p = &camera;
    return Run<Camera, float>(camera, [p] { return p->orthographicSize; }, [p](float s) { p->orthographicSize = s; },
                              size, duration);
}

// Writes both axes at every step, so it would overwrite a single-axis tween on the same widget.
tween::Tween AnchorPosTo(RectTransform& r, Vec2 to, float duration) {
    RectTransform* p = &r;
    return Run<RectTransform, Vec2>(r, [p] { return p->anchoredPosition(); }, [p](Vec2 v) { p->SetAnchoredPosition(v); },
                                    to, duration);
}

tween::Tween AnchorPosXTo(RectTransform& r, float x, float duration) {
    RectTransform* p = &r;
    return Run<RectTransform, float>(
        r, [p] { return p->anchoredPosition().x; },
        [p](float v) { p->SetAnchoredPosition({v, p->anchoredPosition().y}); }, x, duration);
}

tween::Tween AnchorPosYTo(RectTransform& r, float y, float duration) {
    RectTransform* p = &r;
    return Run<RectTransform, float>(
        r, [p] { return p->anchoredPosition().y; },
        [p](float v) { p->SetAnchoredPosition({p->anchoredPosition().x, v}); }, y, duration);
}

}  // namespace engine
