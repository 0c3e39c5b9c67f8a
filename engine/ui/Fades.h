#pragma once
// Tweens of what is drawn: alpha and colour of sprites and widgets, the alpha of a
// canvas group, an image's fill, a camera's orthographic size. Each tween's target is
// the component, so tweens().Kill(&component) stops it, and a destroyed component's
// tween is dropped without touching it. They run on the engine's tween manager.
#include "engine/tween/Tween.h"

namespace engine {

class Camera;
class CanvasGroup;
class Graphic;
class Image;
class RectTransform;
class SpriteRenderer;

tween::Tween FadeTo(SpriteRenderer& renderer, float alpha, float duration);
tween::Tween FadeTo(Graphic& graphic, float alpha, float duration);
tween::Tween FadeTo(CanvasGroup& group, float alpha, float duration);
tween::Tween ColorTo(SpriteRenderer& renderer, Color color, float duration);
tween::Tween ColorTo(Graphic& graphic, Color color, float duration);
tween::Tween FillTo(Image& image, float amount, float duration);
tween::Tween OrthoSizeTo(Camera& camera, float size, float duration);
// A widget's anchored position, whole or one axis (slides of panels and banners).
tween::Tween AnchorPosTo(RectTransform& rect, Vec2 to, float duration);
tween::Tween AnchorPosXTo(RectTransform& rect, float x, float duration);
tween::Tween AnchorPosYTo(RectTransform& rect, float y, float duration);

}  // namespace engine
