#pragma once

class QByteArray;

namespace UI::Desktop {

// Chooses the renderer of the Qt Quick screens; called once the application exists and before
// the first quick widget. Where OpenGL is itself drawn in software (no graphics device, or a
// software renderer by its name: a PC without a working GPU driver, a virtual machine), Qt Quick's
// software renderer draws the same screens for a fraction of the processor; elsewhere OpenGL. QT_QUICK_BACKEND,
// when set, wins: "software" forces the one, "opengl" the other.
void ChooseQuickRenderer();

// Whether OpenGL's renderer of this name (GL_RENDERER) draws in software: Mesa's llvmpipe,
// softpipe, swrast and its classic "Software Rasterizer", or Microsoft's WARP under D3D12 (WSL).
// An empty name, OpenGL missing, counts as software too.
bool DrawnInSoftware(const QByteArray& renderer);

} // namespace UI::Desktop
