#pragma once

class QObject;

namespace tivrel {

// What a screen reader learns of the window's own controls, which Qt Widgets cannot tell by
// itself: the switch is a toggle whose name is its present hint and whose state is on or off;
// a clickable label or picture is a button named by its hint (a hint ending in " ..." reads as
// the caption of the text shown, "obecna godzina 12:30"); and a control marked with
// markNotAnnounced() (a grey cover lying over a working button) is left out, being only a picture.
// Installed once, before the first window is shown.
void installWidgetAccessibility();

void markNotAnnounced(QObject* object);

} // namespace tivrel
