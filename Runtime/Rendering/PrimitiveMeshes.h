#pragma once

#include <string_view>

class Mesh;

// Fills a mesh with the geometry of a built-in primitive, by its resource name: the cube
// ("Cube.fbx", 1 unit), sphere ("Sphere.fbx", "New-Sphere.fbx": radius 0.5), capsule
// ("Capsule.fbx", "New-Capsule.fbx": radius 0.5, height 2 along y), cylinder ("Cylinder.fbx",
// "New-Cylinder.fbx": radius 0.5, height 2), plane ("Plane.fbx", "New-Plane.fbx": 10 x 10 in
// x-z facing +y, 10 x 10 cells) and quad ("Quad.fbx": 1 x 1 in x-y facing -z); the light
// volumes: spheres that enclose the unit sphere ("icosahedron.fbx": 20 faces, "icosphere.fbx":
// 320) and the pyramid over a spot light's cone ("pyramid.fbx": apex at the origin, square base
// at z = 1 over x, y in [-1, 1]). Positions,
// normals, one texture-coordinate set and one triangle sub-mesh; front faces wind so that the
// mesh's own normal recalculation points outwards. False, the mesh untouched, for another name.
bool BuildPrimitiveMesh(Mesh& mesh, std::string_view builtinName);
