// The stages' backdrops: one picture for each stage whose description
// promises a look of its own (a blue sky over the meadow, the caves' rocky
// dark, the castle at night, the harbour's sea, the fortress's walls), and
// the background layer that shows it behind the stage.
#pragma once
#include <vector>

#include "records/stage.h"
#include "tools/mkdemo/extras.h"

namespace demo {

enum Backdrop { BACKDROP_MEADOW, BACKDROP_CAVES, BACKDROP_CASTLE, BACKDROP_HARBOUR, BACKDROP_FORTRESS };

// bmp\Backdrop_<stage>.bmp, 640 x 480 each.
std::vector<ExtraBitmap> DemoBackdrops();
// A background layer of the backdrop, drifting at a tenth of the view's
// pace across and not at all up and down (the pictures have a horizon).
cEdBackground BackdropLayer(Backdrop backdrop);

}  // namespace demo
