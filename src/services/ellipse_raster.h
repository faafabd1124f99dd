#pragma once
// The outline of an axis-aligned ellipse by the midpoint method: every step moves one pixel
// across, up or diagonally, so the outline is closed under 8-neighbour steps and a fill that
// spreads to the 4 neighbours of a pixel cannot leak through it.

namespace korval {

// Calls plot(x, y) for the outline around (cx, cy) with the radii a across and b up and down;
// pixels may be visited more than once. Negative radii give nothing.
template <typename Plot>
void forEachEllipsePixel(long long cx, long long cy, long long a, long long b, Plot plot) {
    if (a < 0 || b < 0) return;
    auto plotFour = [&](long long x, long long y) {
        plot(cx + x, cy + y);
        plot(cx - x, cy + y);
        plot(cx + x, cy - y);
        plot(cx - x, cy - y);
    };
    const double a2 = static_cast<double>(a) * static_cast<double>(a);
    const double b2 = static_cast<double>(b) * static_cast<double>(b);
    long long x = 0;
    long long y = b;
    double stepX = 0;  // 2 b² x
    double stepY = 2 * a2 * static_cast<double>(y);  // 2 a² y
    // Where the outline is flatter than 45 degrees: x moves on at every step.
    double decision = b2 - a2 * static_cast<double>(b) + a2 / 4;
    while (stepX < stepY) {
        plotFour(x, y);
        ++x;
        stepX += 2 * b2;
        if (decision < 0) {
            decision += stepX + b2;
        } else {
            --y;
            stepY -= 2 * a2;
            decision += stepX - stepY + b2;
        }
    }
    // Where it is steeper: y moves on at every step.
    const double halfX = static_cast<double>(x) + 0.5;
    const double yBelow = static_cast<double>(y - 1);
    decision = b2 * halfX * halfX + a2 * yBelow * yBelow - a2 * b2;
    while (y >= 0) {
        plotFour(x, y);
        --y;
        stepY -= 2 * a2;
        if (decision > 0) {
            decision += a2 - stepY;
        } else {
            ++x;
            stepX += 2 * b2;
            decision += stepX - stepY + a2;
        }
    }
    // The last steps may stop short of the widest point on the centre row.
    for (; x <= a; ++x) plotFour(x, 0);
}

}  // namespace korval
