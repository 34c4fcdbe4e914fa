#pragma once

// Gives grab passes the camera being rendered and the temporary render-texture pool: a grab
// copies the camera's rectangle of the current target into a temporary texture and publishes it
// for the passes after it. Installed by the scene module.
void InstallGrabPassSupport();
void UninstallGrabPassSupport();
// Once a frame, after every camera: the grab textures go back to the pool.
void ReleaseFrameGrabTextures();
// The pool was emptied: the frame's grab textures are forgotten without being given back.
void ForgetFrameGrabTextures();
