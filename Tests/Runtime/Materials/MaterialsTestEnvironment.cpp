/*
 * Enrols the mesh, texture, shader, material, script mapper and program classes for the test
 * program, so that tests can create them.
 */
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Shading/CGProgram.h"
#include "Runtime/Shading/ComputeShader.h"
#include "Runtime/Shading/Material.h"
#include "Runtime/Shading/ScriptMapper.h"
#include "Runtime/Shading/Shader.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/Texture3D.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"

// A test that makes objects of a further class needs it enrolled here too.
void EnrolTestProgramClasses()
{
    Texture2D::EnrolClass();
    Mesh::EnrolClass();
    Cubemap::EnrolClass();
    Texture3D::EnrolClass();
    Shader::EnrolClass();
    Material::EnrolClass();
    ScriptMapper::EnrolClass();
    CGProgram::EnrolClass();
    ComputeShader::EnrolClass();
}
