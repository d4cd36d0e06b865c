# The documents of resources/ built in as a generated C++ file (cmake/EmbedResources.cmake
# writes it), so a program whose resource folder is missing still gives the same game.
# Sets MB_RESOURCES_CPP to that file, for the target that holds it. Shared by the desktop and
# the web builds.
function(mb_embed_resources)
  file(GLOB_RECURSE documents CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/*.json)
  set(out ${CMAKE_BINARY_DIR}/generated/BuiltInResources.cpp)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DOUT=${out} -DROOT=${CMAKE_SOURCE_DIR}/resources
            -P ${CMAKE_SOURCE_DIR}/cmake/EmbedResources.cmake
    DEPENDS ${documents} ${CMAKE_SOURCE_DIR}/cmake/EmbedResources.cmake
    COMMENT "Embedding the resource documents")
  set(MB_RESOURCES_CPP ${out} PARENT_SCOPE)
endfunction()
