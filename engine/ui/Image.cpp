/*
 * Builds the shapes of an image: a plain rectangle, nine slices that keep the borders, or a partly
 * filled area. Populate takes the widget's rectangle, shrinks it if the aspect is kept, then
 * follows one branch, falling through to the plain rectangle when a special form does not apply.
 * Geometry is worked out in local space with y up, while v runs down the sprite, hence the flips.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Engine.h"
#include "engine/render/Graphics.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

constexpr float kTwoPi = 2 * kPi;

// fmod keeps the sign of its input, so negative angles are shifted up: -pi/2 becomes 3pi/2.
float Wrap(float a) {
    a = std::fmod(a, kTwoPi);
    return a < 0 ? a + kTwoPi : a;
}

// Of the sides the ray heads for, the nearest one, with the smallest t, is where it leaves. c must
// lie in the rectangle. The 1e-6 limits skip axes the ray barely moves along, as the cosine of a
// float pi/2 is not exactly 0.
Vec2 RayExit(Vec2 c, Vec2 dir, Rect r) {
    float t = std::numeric_limits<float>::max();
    if (dir.x > 1e-6f) t = std::min(t, (r.x + r.width - c.x) / dir.x);
    if (dir.x < -1e-6f) t = std::min(t, (r.x - c.x) / dir.x);
    if (dir.y > 1e-6f) t = std::min(t, (r.y + r.height - c.y) / dir.y);
    if (dir.y < -1e-6f) t = std::min(t, (r.y - c.y) / dir.y);
    if (t == std::numeric_limits<float>::max()) t = 0;
    return c + dir * t;
}

// uv of a local point: u across, v down the sprite.
Vec2 UvOf(Rect r, Vec2 p) {
    return {r.width != 0 ? (p.x - r.x) / r.width : 0, r.height != 0 ? 1 - (p.y - r.y) / r.height : 0};
}

}  // namespace

// Returns the centre, the point where the sweep starts, the corners passed, then the point where
// it ends. For a 100 by 100 rectangle at (0, 0), filled a quarter clockwise around its middle from
// origin 0, that is (50, 50), (50, 0), (0, 0), (0, 50). An amount of 0 gives no points.
std::vector<Vec2> RadialFillPolygon(Rect r, Image::FillMethod method, int origin, bool clockwise, float amount) {
    amount = std::clamp(amount, 0.0f, 1.0f);
    if (amount <= 0) return {};
    Vec2 centre;
    float start;  // radians, y up; clockwise turns toward smaller angles
    float range;
    const Vec2 corners[4] = {{r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
    if (method == Image::FillMethod::Radial90) {
        // The double remainder keeps the index in 0..3 for negative origins too: -1 becomes 3.
        const int o = ((origin % 4) + 4) % 4;
        centre = corners[o];
        // Clockwise from the edge that runs counter-clockwise-most from the corner.
        static constexpr float kStartCw[4] = {kPi / 2, 0, -kPi / 2, kPi};
        // Both directions cover the same quarter from opposite ends. At the bottom left corner,
        // clockwise runs from pi/2 down to 0, the other way from 0 up to pi/2.
        start = clockwise ? kStartCw[o] : kStartCw[o] - kPi / 2;
        range = kPi / 2;
    } else {
        centre = {r.x + r.width / 2, r.y + r.height / 2};
        // Origins 0 to 3 start at the bottom, right, top and left.
        static constexpr float kStart[4] = {-kPi / 2, 0, kPi / 2, kPi};
        start = kStart[((origin % 4) + 4) % 4];
        range = kTwoPi;
    }
    const float sweep = amount * range;
    const float dirSign = clockwise ? -1.0f : 1.0f;
    const auto dirAt = [&](float a) { return Vec2(std::cos(a), std::sin(a)); };

    std::vector<Vec2> pts{centre};
    pts.push_back(RayExit(centre, dirAt(start), r));
    // The rectangle's corners that the sweep passes, in sweep order.
    std::vector<std::pair<float, Vec2>> passed;
    for (const Vec2& c : corners) {
        const Vec2 d = c - centre;
        // In the quarter fill one corner is the centre itself and has no direction.
        if (d.Length() < 1e-4f) continue;
        const float rel = Wrap(dirSign * (std::atan2(d.y, d.x) - start));
        // Corners at either end of the sweep are left out, because RayExit already adds those
        // points.
        if (rel > 1e-4f && rel < sweep - 1e-4f) passed.push_back({rel, c});
    }
    // The corner array has a fixed order, while the sweep can start anywhere and turn either way.
    std::sort(passed.begin(), passed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [rel, c] : passed) pts.push_back(c);
    pts.push_back(RayExit(centre, dirAt(start + dirSign * sweep), r));
    return pts;
}

void Image::SetSprite(const std::string& name) { sprite = Graphics::Of(engine()).sprites().Find(name); }

// NaN would pass through clamp, so it is replaced first. Infinity also becomes 0, not 1.
void Image::SetFillAmount(float amount) { m_fillAmount = std::clamp(std::isfinite(amount) ? amount : 0.0f, 0.0f, 1.0f); }

void Image::SetNativeSize() {
    if (auto* rt = rectTransform(); rt && sprite) rt->SetSize({static_cast<float>(sprite->width), static_cast<float>(sprite->height)});
}

Vec2 Image::PreferredSize() const {
    if (!sprite) return {};
    return {static_cast<float>(sprite->width), static_cast<float>(sprite->height)};
}

void Image::Populate(MeshBuilder& mesh, const Affine2& toScreen, float groupAlpha) {
    const RectTransform* rt = rectTransform();
    if (!rt) return;
    const Color c = FinalColor(groupAlpha);
    if (c.a <= 0) return;
    Rect r = rt->rect();
    const SpriteRef& tex = sprite ? sprite : Graphics::Of(engine()).white();

    if (preserveAspect && sprite && sprite->height > 0 && r.height > 0) {
        const float want = static_cast<float>(sprite->width) / static_cast<float>(sprite->height);
        // A 50 by 50 sprite in a 200 by 100 rectangle has want 1 against 2, so the width becomes
        // 100. The spare 100 is split by the pivot: at 0.5, x moves by 50.
        if (r.width / r.height > want) {
            const float w = r.height * want;
            r.x += (r.width - w) * rt->pivot().x;
            r.width = w;
        } else {
            const float h = r.width / want;
            r.y += (r.height - h) * rt->pivot().y;
            r.height = h;
        }
    }

    if (type == Type::Sliced && sprite && !sprite->border.IsZero()) {
        const SpriteBorder& b = sprite->border;
        // Borders shrink together when the rectangle is smaller than they are.
        const float kx = std::min(1.0f, r.width / std::max(b.left + b.right, 1e-3f));
        // With borders of 30 and 30 in a length of 40 the factor is 2/3, so each takes 20 and the
        // middle closes up. The 1e-3 avoids dividing by zero when an axis has no borders.
        const float ky = std::min(1.0f, r.height / std::max(b.bottom + b.top, 1e-3f));
        const float xs[4] = {r.x, r.x + b.left * kx, r.x + r.width - b.right * kx, r.x + r.width};
        const float ys[4] = {r.y, r.y + b.bottom * ky, r.y + r.height - b.top * ky, r.y + r.height};
        const float w = static_cast<float>(sprite->width), h = static_cast<float>(sprite->height);
        const float us[4] = {0, b.left / w, 1 - b.right / w, 1};
        const float vs[4] = {1, 1 - b.bottom / h, b.top / h, 0};  // v runs down the sprite
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                // Skips cells without area, such as a missing border or a closed middle.
                if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
                mesh.AddRect(tex, toScreen, {xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]},
                          {us[i], vs[j + 1], us[i + 1] - us[i], vs[j] - vs[j + 1]}, c);
            }
        return;
    }

    if (type == Type::Filled) {
        if (m_fillAmount <= 0) return;
        if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
            Rect part = r;
            if (fillMethod == FillMethod::Horizontal) {
                part.width = r.width * m_fillAmount;
                // Origin 1 fills from the right, or from the top in the vertical case; other
                // values fill from the left or bottom.
                if (fillOrigin == 1) part.x = r.x + r.width - part.width;
            } else {
                part.height = r.height * m_fillAmount;
                if (fillOrigin == 1) part.y = r.y + r.height - part.height;
            }
            // The uv rectangle starts at the part's top left, as v runs down. The sprite is
            // cropped, not squeezed: a horizontal fill of 0.25 from the left shows u from 0 to
            // 0.25.
            const Vec2 uv0 = UvOf(r, {part.x, part.y + part.height});
            const Vec2 uv1 = UvOf(r, {part.x + part.width, part.y});
            mesh.AddRect(tex, toScreen, part, {uv0.x, uv0.y, uv1.x - uv0.x, uv1.y - uv0.y}, c);
            return;
        }
        // A full radial fill needs no polygon and drops to the plain rectangle below.
        if (m_fillAmount < 1) {
            const std::vector<Vec2> poly = RadialFillPolygon(r, fillMethod, fillOrigin, fillClockwise, m_fillAmount);
            if (poly.size() < 3) return;
            std::vector<Vec2> screen, uvs;
            for (const Vec2& p : poly) {
                screen.push_back(toScreen.Apply(p));
                // The uv comes from the local point, before the screen transform, so rotation does
                // not shift the texture.
                uvs.push_back(UvOf(r, p));
            }
            mesh.AddPolygon(tex, screen.data(), uvs.data(), screen.size(), c);
            return;
        }
    }
    // Also reached by a sliced image without a sprite or borders.
    mesh.AddRect(tex, toScreen, r, {0, 0, 1, 1}, c);
}

}  // namespace engine
