#pragma once

// Two-dimensional gradient noise: the z = 0 layer of the 2002 improved noise, on |x| and |y|
// (so it is mirror-symmetric about both axes). It is 0 at every lattice point and lies
// roughly within -0.69..0.79.
float PerlinNoise2D(float x, float y);
