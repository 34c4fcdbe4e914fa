#pragma once

class Camera;
class Material;

// Draws a skybox material around the camera: a cube on the camera's position, scaled far past the
// far plane and projected with the far plane at infinity, so it fills whatever nothing nearer
// covers. A shader whose active subshader has six passes draws face +z, -z, +x, -x, +y, -y with
// passes 0 to 5 and the face's own texture coordinates; any other draws the whole cube once per
// pass with the direction as texture coordinate. Nothing without a material. The device's world,
// view and projection matrices are as before afterwards.
void RenderSkybox(Material* material, Camera& camera);
