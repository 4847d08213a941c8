# Installs the converters' Python package (converters/python) as a user
# does: into a fresh virtual environment that sees Debian's scikit-learn,
# with pip and without a package index. The package is built from a copy
# in WORK_DIR, since setuptools writes its build files beside the sources.
# Then checks that the modules load from the environment, not from the
# sources, that the commands run, and that the package's version is the
# project's and its licence Apache-2.0.
# Usage: cmake -DPYTHON=<interpreter> -DSOURCE=<converters/python>
#              -DWORK_DIR=<dir> -DVENV=<dir> -DVERSION=<project version>
#              -P install_python_package.cmake
file(REMOVE_RECURSE ${WORK_DIR} ${VENV})
set(stage ${WORK_DIR}/source)
file(COPY ${SOURCE}/ DESTINATION ${stage}
  PATTERN build EXCLUDE PATTERN dist EXCLUDE PATTERN *.egg-info EXCLUDE
  PATTERN __pycache__ EXCLUDE)

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(rc)
    message(FATAL_ERROR "${what} failed (${rc}):\n${out}")
  endif()
  set(output "${out}" PARENT_SCOPE)
endfunction()

run("creating the virtual environment"
  ${PYTHON} -m venv --system-site-packages ${VENV})
# --no-index: the machine may have no package index; the package needs
# nothing beyond setuptools, which the environment sees.
run("installing the package"
  ${VENV}/bin/python -m pip install --no-build-isolation --no-index --no-cache-dir
    --disable-pip-version-check ${stage})

set(probe "import sys, sysconfig, importlib.metadata as m, treeout_sklearn, treeout_score, treeout_output\n\
site = sysconfig.get_path('purelib')\n\
for module in (treeout_sklearn, treeout_score, treeout_output):\n\
    if not module.__file__.startswith(site):\n\
        sys.exit(f'{module.__name__} loads from {module.__file__}, not from {site}')\n\
print(m.version('treeout-converters'), m.metadata('treeout-converters')['License'], end='')\n")
run("loading the installed modules" ${VENV}/bin/python -c "${probe}")
if(NOT output STREQUAL "${VERSION} Apache-2.0")
  message(FATAL_ERROR "the Python package's version and licence are ${output}, "
    "not the project's ${VERSION} and Apache-2.0")
endif()
foreach(command treeout-sklearn treeout-score)
  run("${command} --help" ${VENV}/bin/${command} --help)
endforeach()
