# The web build (emscripten): the same libraries, the browser's backends, one page staged in
# ${MB_WEB_OUT}; scripts/build-web.sh then draws its icons and packages it (web/package.mjs).
# Included by CMakeLists.txt when the toolchain is emscripten's.
set(MB_WEB_OUT ${CMAKE_BINARY_DIR}/stage)

# Header-only libraries from the Debian packages, through a folder of their own: putting
# /usr/include itself on the path would bring the host's C library headers in.
set(MB_WEB_INCLUDE ${CMAKE_BINARY_DIR}/include)
file(MAKE_DIRECTORY ${MB_WEB_INCLUDE})
foreach(lib glm nlohmann stb)
  if(NOT EXISTS /usr/include/${lib})
    message(FATAL_ERROR "/usr/include/${lib} is missing: run scripts/install-deps.sh")
  endif()
  file(CREATE_LINK /usr/include/${lib} ${MB_WEB_INCLUDE}/${lib} SYMBOLIC)
endforeach()

add_compile_options(-Wno-deprecated-experimental-coroutine)
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/web/compat)
include_directories(SYSTEM ${MB_WEB_INCLUDE} ${MB_WEB_INCLUDE}/stb)
add_compile_definitions(GLM_FORCE_XYZW_ONLY)

file(GLOB_RECURSE WEB_SOURCES CONFIGURE_DEPENDS
  engine/*.cpp game/*.cpp vsdk/*.cpp content/*.cpp platform/*.cpp render/*.cpp audio/*.cpp)
# The desktop's backends: SQLite, the data folder's lock, libcurl and a worker thread, GLFW, EGL.
list(FILTER WEB_SOURCES EXCLUDE REGEX
  "/(platform/SqlitePrefsBackend|platform/DataFolderLock|platform/HttpRemoteConfig|platform/CurlLibrary|platform/upload/CurlUploadTransport|render/Window|render/OffscreenRenderer|render/bake/.*|render/FontBake)\\.cpp$")
file(GLOB APP_WEB_SOURCES CONFIGURE_DEPENDS app/*.cpp app/web/*.cpp)
list(FILTER APP_WEB_SOURCES EXCLUDE REGEX "/app/(main|WindowLoop|RenderCommands|NativeBackends|DataFolderClaim)\\.cpp$")

set(MB_FONTS_CPP ${CMAKE_BINARY_DIR}/generated/EmbeddedFonts.cpp)
add_custom_command(OUTPUT ${MB_FONTS_CPP}
  COMMAND ${CMAKE_COMMAND} -DOUT=${MB_FONTS_CPP}
          -DTITLE=/usr/share/fonts/opentype/league-spartan/LeagueSpartan-Black.otf
          -DBODY=/usr/share/fonts/opentype/dosis/Dosis-ExtraBold.otf
          -DFALLBACK=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
          -P ${CMAKE_SOURCE_DIR}/render/EmbedFonts.cmake
  DEPENDS ${CMAKE_SOURCE_DIR}/render/EmbedFonts.cmake
  COMMENT "Embedding the fonts")

# The font atlas baked at build time, as on the desktop: the baker is built for Node (it writes
# to the host's file system) and run there.
add_executable(bake_font_atlas render/bake/BakeFontAtlas.cpp render/FontBake.cpp ${MB_FONTS_CPP})
target_include_directories(bake_font_atlas PRIVATE ${CMAKE_SOURCE_DIR})
target_link_options(bake_font_atlas PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH)
set(MB_ATLAS_CPP ${CMAKE_BINARY_DIR}/generated/FontAtlasData.cpp)
add_custom_command(OUTPUT ${MB_ATLAS_CPP}
  COMMAND node --no-experimental-fetch $<TARGET_FILE:bake_font_atlas> ${MB_ATLAS_CPP}
  DEPENDS bake_font_atlas
  COMMENT "Baking the font atlas")

# The resource documents built in, as on the desktop.
mb_embed_resources()

add_executable(mergeboard ${WEB_SOURCES} ${APP_WEB_SOURCES} ${MB_FONTS_CPP} ${MB_RESOURCES_CPP}
  ${MB_ATLAS_CPP})
target_include_directories(mergeboard PRIVATE ${CMAKE_SOURCE_DIR})
set_target_properties(mergeboard PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${MB_WEB_OUT})
target_link_options(mergeboard PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -lopenal -sFETCH
  -sALLOW_MEMORY_GROWTH -sENVIRONMENT=web
  -sEXPORTED_FUNCTIONS=_main,_mb_run,_mb_pause,_malloc,_free
  -sEXPORTED_RUNTIME_METHODS=UTF8ToString,allocateUTF8,FS -sFORCE_FILESYSTEM)
if(CMAKE_BUILD_TYPE STREQUAL "Release")
  target_compile_options(mergeboard PRIVATE -Oz -flto)
  # The smaller allocator and the optimiser run until it gains nothing more: about 4 KB less
  # to download, compressed.
  target_link_options(mergeboard PRIVATE -Oz -flto -sMALLOC=emmalloc
    -sBINARYEN_EXTRA_PASSES=--converge)
  # The script with short names (web/minify.mjs), right after each link, so the stage holds
  # what ships.
  add_custom_command(TARGET mergeboard POST_BUILD
    COMMAND node ${CMAKE_SOURCE_DIR}/web/minify.mjs $<TARGET_FILE:mergeboard> --toplevel
    COMMENT "Shortening mergeboard.js")
endif()
