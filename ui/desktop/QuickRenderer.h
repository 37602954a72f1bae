#pragma once

namespace UI::Desktop {

// Chooses the renderer of the Qt Quick screens; called once the application exists and before
// the first quick widget. Where OpenGL is itself drawn in software (no graphics device, or Mesa's
// llvmpipe, softpipe or swrast: a PC without a working GPU driver, a virtual machine), Qt Quick's
// software renderer draws the same screens for a fraction of the processor; elsewhere OpenGL. QT_QUICK_BACKEND,
// when set, wins: "software" forces the one, "opengl" the other.
void ChooseQuickRenderer();

} // namespace UI::Desktop
