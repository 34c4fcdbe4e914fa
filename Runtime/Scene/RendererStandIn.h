#pragma once

// Renderer classes whose own module this player may lack (skinned meshes, the legacy particle
// renderer, ...) get a stand-in that is a real Renderer drawing nothing, in place of the core's
// stand-in, which is only a component: the renderer's message handlers and the culling scene
// treat every object of such a class as a Renderer. A class's own module still takes the place
// of its stand-in, whether it enrols before or after. Called where the Renderer class enrols.
void EnrolRendererStandIns();
