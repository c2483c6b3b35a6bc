# The browser build compiles the game for WebAssembly, but its build-time
# tools must run here: tools/ is configured and built once more, on its own,
# for the build machine, and the cross build imports the tools from there
# (KAVRIN_HOST_TOOLS). The targets that run them wait for kavrin_host_tools.
include(ExternalProject)

set(KAVRIN_HOST_TOOLS ${CMAKE_BINARY_DIR}/host-tools)

# The host build must not see the cross compiler: it gets no toolchain file
# and picks the build machine's own compiler, as a build of its own would.
# Make passes its job server on when the host build is run as $(MAKE).
if(CMAKE_GENERATOR MATCHES "Make")
  set(_host_build $(MAKE))
else()
  set(_host_build ${CMAKE_COMMAND} --build <BINARY_DIR>)
endif()
set(_host_tool_files)
foreach(tool IN LISTS KAVRIN_TOOLS)
  list(APPEND _host_tool_files ${KAVRIN_HOST_TOOLS}/${tool})
endforeach()
ExternalProject_Add(kavrin_host_tools
  SOURCE_DIR ${CMAKE_SOURCE_DIR}/tools
  BINARY_DIR ${KAVRIN_HOST_TOOLS}
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release
  BUILD_COMMAND ${_host_build}
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${_host_tool_files})
