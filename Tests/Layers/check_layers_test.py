#!/usr/bin/env python3
"""Runs check_layers.py on small temporary trees: a tree that keeps the layers passes, and each
kind of bad include fails with its file, line and a message."""

import os
import subprocess
import sys
import tempfile

CHECKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_layers.py")

# A tree in which every include keeps to the layers.
GOOD_TREE = {
    "Runtime/Core/Log.h": "#pragma once\n",
    "Runtime/Core/Math/Vector3.h": '#include "Runtime/Core/Log.h"\n',
    "Runtime/Loading/PlayerLoop.cpp": '#include "Runtime/Loading/PlayerLoop.h"\n#include "Runtime/Core/Log.h"\n',
    "Runtime/Mono/MonoManager.cpp": '#include "Runtime/Loading/PlayerLoop.h"\n#include <mono/jit/jit.h>\n',
    "Runtime/GraphicsDevice/GfxDevice.h": '#include "Runtime/Loading/FrameDevice.h"\n',
    "Runtime/Textures/Texture.cpp": '#include "Runtime/GraphicsDevice/GfxDevice.h"\n#include "Runtime/Mono/MonoManager.h"\n',
    "Runtime/Animation/AnimationClip.h": '#include "Runtime/Animator/kinetra/ChainedAllocator.h"\n',
    "Runtime/Animator/Animator.h": '#include "Runtime/Animation/AnimationClip.h"\n',
    "Runtime/Bindings/TextureBindings.cpp": '#include "Runtime/Textures/Texture.h"\n#include "Runtime/Mono/MonoManager.h"\n',
    "Runtime/Modules/RegisterModules.cpp": '#include "Runtime/Bindings/BindingsModule.h"\n',
    "Platform/Host/HostSystem.cpp": '#include "Platform/Host/HostSystem.h"\n#include "Runtime/Core/Log.h"\n',
    "Classes/Main.cpp": '#include "Runtime/Modules/RegisterModules.h"\n#include "Platform/Host/HostSystem.h"\n',
    "Tools/DataBuilder/Main.cpp": '#include "Runtime/Bindings/BindingsModule.h"\n',
    "Tests/Runtime/Core/LogTests.cpp": '#include "Classes/PlayerHost.h"\n#include "Platform/Host/HostSystem.h"\n',
}

# (file added to the good tree, its text, the line the checker must name, a part of its message)
BAD_INCLUDES = [
    ("Runtime/Loading/EngineServices.cpp", '#include "Runtime/Core/Log.h"\n#include "Runtime/Mono/ScriptingRuntime.h"\n',
     2, "Runtime/Loading is below Runtime/Mono"),
    ("Runtime/Core/JobScheduler.cpp", '#include "Platform/Host/HostSystem.h"\n', 1, "nothing under Runtime/ includes Platform/"),
    ("Runtime/Mono/InternalCalls.cpp", '#include "Runtime/Bindings/BehaviourBindings.h"\n', 1,
     "Runtime/Mono is below Runtime/Bindings"),
    ("Runtime/GraphicsDevice/GfxDevice.cpp", '  #  include "Runtime/Textures/Texture.h"\n', 1,
     "Runtime/GraphicsDevice is below Runtime/Textures"),
    ("Runtime/Bindings/Thing.cpp", '#include "Runtime/Modules/RegisterModules.h"\n', 1, "Runtime/Bindings is below Runtime/Modules"),
    ("Runtime/Modules/RegisterModules.h", '#include "Classes/PlayerHost.h"\n', 1, "Runtime/Modules is below Classes"),
    ("Platform/Host/HostFolders.cpp", '#include "Runtime/Loading/PlayerLoop.h"\n', 1,
     "Platform/ may include only itself and Runtime/Core"),
    ("Runtime/Animator/kinetra/Clip.h", '#include "Runtime/Animation/AnimationClip.h"\n', 1,
     "Runtime/Animator/kinetra is below Runtime/Animation"),
    ("Runtime/Core/Log.cpp", '#include "Tests/Support/LogCapture.h"\n', 1, "may not include the test folders"),
    ("Runtime/Core/Object.cpp", '#include "Runtime/Hovercraft/Hover.h"\n', 1, "Runtime/Hovercraft is in no layer"),
    ("Runtime/Hovercraft/Hover.cpp", '#include "Runtime/Core/Log.h"\n', None, "Runtime/Hovercraft is in no layer"),
]


def write_tree(root, files):
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as out:
            out.write(text)


def run_checker(files):
    with tempfile.TemporaryDirectory() as root:
        write_tree(root, files)
        result = subprocess.run([sys.executable, CHECKER, root], capture_output=True, text=True)
        return result.returncode, result.stdout


def main():
    failures = []
    code, output = run_checker(GOOD_TREE)
    if code != 0:
        failures.append("the good tree failed:\n" + output)
    for path, text, line, message in BAD_INCLUDES:
        code, output = run_checker(dict(GOOD_TREE, **{path: text}))
        where = "%s:%d:" % (path, line) if line is not None else "%s:" % path
        offending = [entry for entry in output.splitlines() if entry.startswith(where)]
        if code != 1 or len(offending) != 1 or message not in offending[0]:
            failures.append("%s (%s): exit %d, output:\n%s" % (path, message, code, output))
    for failure in failures:
        print("FAIL", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
