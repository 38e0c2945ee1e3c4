#pragma once

#include <memory>
#include <string_view>

#include "platform/Canvas.h"
#include "platform/Image.h"
#include "screens/SkinInfo.h"

namespace lp {

struct ThemeCatalogue;

// The theme pictures, drawn in code from the catalogue's styles and colours.
//
// A background picture is a portrait scene of its style: a sky gradient with a sun, moon,
// stars or aurora, and layered shapes in front (mountain ridges, waves, pine forests, dunes,
// a skyline, rolling hills, soft light spots). Every edge is anti-aliased, and the same
// description always gives the same pixels.
//
// Styles and the Colors each takes, in order:
//   Glow       sky top, sky bottom, light
//   Mountains  sky top, sky bottom, sun, far ridge, middle ridge, near ridge
//   Waves      sky top, sky bottom, moon, far water, middle water, near water
//   Forest     sky top, sky bottom, moon, far trees, middle trees, near trees
//   Dunes      sky top, sky bottom, sun, far dune, middle dune, near dune
//   City       sky top, sky bottom, far towers, near towers, windows
//   Aurora     sky top, sky bottom, first curtain, second curtain, ground
//   Hills      sky top, sky bottom, clouds, far hill, middle hill, near hill
//
// How many Colors a style takes; -1 for a style that does not exist.
int BackgroundStyleColorCount(std::string_view style);

// The picture at width x height pixels (the canvas is 720 x 1280).
std::unique_ptr<Image> DrawThemeBackground(const ThemeBackground& background, int width,
                                           int height);

// The full-screen picture of a background, drawn once and kept ("theme/bg<id>").
Sprite ThemeBackgroundSprite(const ThemeBackground& background);
// Draws up to `rows` more rows of that picture (a full picture is 1280 rows), so that a picture
// the player is about to see can be drawn over several frames instead of in one; true once it is
// whole. ThemeBackgroundSprite finishes a picture under way.
bool PrepareThemeBackground(const ThemeBackground& background, int rows);

// The tile icons "ThemeIcon<id>" of every tile of the catalogue, registered in the sprite
// registry: a background tile shows its picture, an effect tile its particles on a dark card, a
// group tile its picture with its particles. Drawn when first asked for and kept.
void RegisterThemeIcons(const ThemeCatalogue& catalogue);

// The panel's sprites: "ThemeLock" (padlock) and "ThemeCheck" (check mark), white, to be tinted.
void RegisterThemePanelSprites();

}  // namespace lp
