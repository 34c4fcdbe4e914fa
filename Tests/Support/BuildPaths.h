#pragma once

// Folders and files of this build and checkout that the test and benchmark programs read. Each
// program defines the ones it uses in a small source generated when the build is configured
// (vorta_add_build_paths in cmake/VortaTargets.cmake), so that no compile line names a folder of
// one checkout: the programs' other objects are the same in every checkout, and the compiler
// cache shares them. A program calling one it was not given fails to link.

// <build>/Testing/Homes: the tests' own homes, one folder a program (see TestHome.h).
const char* TestHomesFolder();

// The program's data bundle: the folder holding its Managed folder (the tests share
// <build>/Tests/Data; a benchmark may have one of its own).
const char* TestDataFolder();

// <source>/Content: the game's content.
const char* ContentFolder();

// <source>/Content/Shaders: the shader files the data builder turns into the built-in shaders.
const char* ShaderCorpusFolder();

// The checkout's root folder.
const char* SourceFolder();

// The cmake program that configured the build (a test runs the build's scripts with it).
const char* CMakeProgram();

// The recorded output of the text mesh generator the rendering tests compare with.
const char* TextMeshFixtureFile();

// The built programs a test or benchmark runs.
const char* ShaderToolProgram();
const char* DataBuilderProgram();
