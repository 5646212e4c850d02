// The objects' labels: their texts drawn once into an atlas with Qt's font
// rendering, and where each goes in a frame. Needs no OpenGL (the atlas
// needs the GUI application, for its fonts).
//
// A label stands beside its object's disc on the screen, to the right of
// it, else to its left, above or below: never over the disc of any object
// shown (the body the camera looks at above all), never over another
// label and never cut by the frame's edge. The largest discs are served
// first; a label that finds no free place is left out of that frame.
#pragma once

#include "state3d/scene.h"

#include <QPointF>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <string>
#include <vector>

namespace state3d::render {

// The labels' pictures side by side: for every texel its text's coverage
// and its outline's, the soft dark edge that keeps the text legible on
// any background.
struct LabelAtlas {
    int pixelSize = 0;                 // the font's size, pixels
    double widening = 1;               // how much wider than high a pixel shows
    QSize size;                        // the atlas's, texels
    std::vector<std::uint8_t> texels;  // two bytes a texel, rows from the top: text, outline
    std::vector<QRect> boxes;          // each label's box in the atlas, outline included
};

// The texts (UTF-8) in Liberation Sans at `pixelSize`, for a frame whose
// pixels are `widening` times as wide as high once it is stretched to its
// window: the letters are drawn that much narrower, so that they keep
// their shape on the screen.
LabelAtlas MakeLabelAtlas(const std::vector<std::string>& texts, int pixelSize, double widening = 1);

// An object's disc on the screen, pixels from the frame's top left: its
// outline as a convex polygon round it where it is known (a globe near the
// eye and off the view's middle shows as a long, leaning ellipse), else
// the ellipse of these radii (not round where the frame's pixels are not
// square).
struct ScreenDisc {
    double x = 0, y = 0, radiusX = 0, radiusY = 0;
    std::vector<QPointF> outline;  // in order round it; empty: the ellipse
    bool everywhere = false;       // reaches past the eye's side: no label anywhere is clear of it
    int label = -1;                // its label's box among the atlas's, -1 for none
    Handle object = 0;
};

struct PlacedLabel {
    int disc = -1;  // which of the discs it belongs to
    QRect box;      // in the frame, outline included
};

// Where the labels go. `gap`: pixels between a disc and its label's box.
std::vector<PlacedLabel> PlaceLabels(const std::vector<ScreenDisc>& discs, const std::vector<QRect>& boxes, QSize frame,
                                     int gap);

}  // namespace state3d::render
