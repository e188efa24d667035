# SPDX-FileCopyrightText: 2026 The Lexitab team
# SPDX-License-Identifier: GPL-3.0-or-later

# Gathers the notices of everything linked into the Windows program or the web page's program,
# one folder per component, with a README.txt naming each one's version, licence and Debian source
# package.
#   cmake -DFOR=windows|web -DSOURCES=<folder> -DVERSIONS=<file> -DOUT=<folder> -P tools/notices.cmake
# SOURCES holds the licence files tools/build-windows or tools/build-web kept from the source
# packages of Qt (qtbase/) and libjpeg-turbo (libjpeg-turbo/); VERSIONS their Debian versions, one
# "<source package> <version>" a line. The compiler's runtime comes from the installed packages
# (MinGW-w64, or emscripten), whose copyright files are those of their source packages. Qt's wasm
# plugin bundles fonts too, which the page leaves out (it carries its own): they have no notice.

foreach(variable FOR SOURCES VERSIONS OUT)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "notices.cmake needs -D${variable}=...")
    endif()
endforeach()

file(STRINGS ${VERSIONS} version_lines)
foreach(line IN LISTS version_lines)
    string(REPLACE " " ";" fields "${line}")
    list(GET fields 0 package)
    list(GET fields 1 version)
    set(debian_version_${package} ${version})
endforeach()

function(debian_source_version out package)
    execute_process(COMMAND dpkg-query -W -f=\${source:Package}\ \${source:Version} ${package}
        OUTPUT_VARIABLE answer RESULT_VARIABLE failed)
    if(failed OR NOT answer)
        message(FATAL_ERROR "notices.cmake: ${package} is not installed")
    endif()
    set(${out} ${answer} PARENT_SCOPE)
endfunction()

set(qt3rd ${SOURCES}/qtbase/src/3rdparty)
file(REMOVE_RECURSE ${OUT})

if(FOR STREQUAL "windows")
    set(carried "Lexitab for Windows carries these libraries inside lexitab.exe.")
    set(qt_parts "Core, Gui, Widgets, the Windows platform plugin and the Windows styles' plugin")
    set(qt_licence "GNU LGPL 3.0 (LGPL-3.0-only.txt)")
elseif(FOR STREQUAL "web")
    set(carried "Lexitab in the browser carries these libraries inside lexitab.wasm and lexitab.js, and
Qt's loader as qtloader.js.")
    set(qt_parts "Core, Gui, OpenGL, Widgets, the WebAssembly platform plugin and its loader qtloader.js")
    set(qt_licence "GNU LGPL 3.0 (LGPL-3.0-only.txt); the WebAssembly platform plugin and qtloader.js: GNU
    GPL 3.0 (GPL-3.0-only.txt)")
else()
    message(FATAL_ERROR "notices.cmake: FOR is windows or web, not \"${FOR}\"")
endif()
set(readme "${carried} Each folder here holds its licence and copyright notices. All of them were
built from Debian 13's source packages, which hold their complete source code: run
\"apt-get source <package>=<version>\" on Debian, or see https://sources.debian.org/.
")

# component <folder> <title> <version> <licence> <Debian source package> FILES <file>...
function(component folder title version licence package)
    cmake_parse_arguments(PARSE_ARGV 5 arg "" "" FILES)
    foreach(file IN LISTS arg_FILES)
        if(NOT EXISTS ${file})
            message(FATAL_ERROR "notices.cmake: ${file} is missing")
        endif()
        get_filename_component(name ${file} NAME)
        if(name STREQUAL "copyright")
            set(name debian-copyright.txt)
        endif()
        file(MAKE_DIRECTORY ${OUT}/${folder})
        file(COPY_FILE ${file} ${OUT}/${folder}/${name})
    endforeach()
    string(APPEND readme "\n${folder}/\n    ${title}\n")
    if(version)
        string(APPEND readme "    Version: ${version}\n")
    endif()
    string(APPEND readme "    Licence: ${licence}\n    Debian source package: ${package}\n")
    set(readme ${readme} PARENT_SCOPE)
endfunction()

# attribution_version <out> <folder>: the version Qt records for a library it bundles.
function(attribution_version out folder)
    file(READ ${qt3rd}/${folder}/qt_attribution.json json)
    string(JSON type TYPE "${json}")
    if(type STREQUAL "ARRAY")
        string(JSON json GET "${json}" 0)
    endif()
    string(JSON version GET "${json}" Version)
    set(${out} ${version} PARENT_SCOPE)
endfunction()

set(qt_package "qt6-base ${debian_version_qt6-base}")
string(REGEX REPLACE "\\+.*" "" qt_version "${debian_version_qt6-base}")
file(GLOB qt_licences ${SOURCES}/qtbase/LICENSES/*.txt)
component(qt "Qt (${qt_parts})" ${qt_version}
    "${qt_licence}; debian-copyright.txt names the licences of every file,
    also of the small pieces Qt bundles (hashes, easing curves, TinyCBOR, ...)" "${qt_package}"
    FILES ${SOURCES}/qtbase/debian/copyright ${qt_licences})

set(jpeg_package "libjpeg-turbo ${debian_version_libjpeg-turbo}")
string(REGEX REPLACE "^[0-9]+:|-[^-]*$" "" jpeg_version "${debian_version_libjpeg-turbo}")
component(libjpeg-turbo "libjpeg-turbo" ${jpeg_version}
    "IJG License and Modified (3-clause) BSD License; this software is based in part on the work of
    the Independent JPEG Group" "${jpeg_package}"
    FILES ${SOURCES}/libjpeg-turbo/debian/copyright ${SOURCES}/libjpeg-turbo/LICENSE.md
          ${SOURCES}/libjpeg-turbo/README.ijg)

# The browser's fonts are drawn by FreeType; on Windows, Windows draws them (tools/build-windows).
if(FOR STREQUAL "web")
    attribution_version(version freetype)
    component(freetype "FreeType (bundled with Qt)" ${version}
        "FreeType License (FTL.TXT); portions of this software are copyright The FreeType Project
        (www.freetype.org), all rights reserved" "${qt_package}"
        FILES ${qt3rd}/freetype/LICENSE.txt ${qt3rd}/freetype/docs/FTL.TXT ${qt3rd}/freetype/BDF-LICENSE.txt
              ${qt3rd}/freetype/PCF-LICENSE.txt ${qt3rd}/freetype/ZLIB-LICENSE.txt)
endif()
attribution_version(version harfbuzz-ng)
component(harfbuzz "HarfBuzz (bundled with Qt)" ${version} "MIT (\"Old MIT\")" "${qt_package}"
    FILES ${qt3rd}/harfbuzz-ng/COPYING)
attribution_version(version libpng)
component(libpng "libpng (bundled with Qt)" ${version} "libpng License" "${qt_package}"
    FILES ${qt3rd}/libpng/LICENSE)
attribution_version(version zlib)
component(zlib "zlib (bundled with Qt)" ${version} "zlib License" "${qt_package}"
    FILES ${qt3rd}/zlib/LICENSE)
attribution_version(version pcre2)
component(pcre2 "PCRE2 (bundled with Qt)" ${version} "BSD 3-Clause, with the SLJIT licence"
    "${qt_package}" FILES ${qt3rd}/pcre2/LICENCE ${qt3rd}/pcre2/LICENCE-SLJIT)
attribution_version(version double-conversion)
component(double-conversion "double-conversion (bundled with Qt)" ${version} "BSD 3-Clause"
    "${qt_package}" FILES ${qt3rd}/double-conversion/LICENSE)
attribution_version(version md4c)
component(md4c "MD4C (bundled with Qt)" ${version} "MIT" "${qt_package}"
    FILES ${qt3rd}/md4c/LICENSE.md)

if(FOR STREQUAL "windows")
    debian_source_version(mingw_package mingw-w64-x86-64-dev)
    debian_source_version(gcc_package gcc-mingw-w64-x86-64-posix-runtime)
    component(mingw-w64 "The MinGW-w64 runtime (C runtime, Windows API, winpthreads) and GCC's runtime
        libraries (libgcc, libstdc++)" ""
        "MinGW-w64: ZPL 2.1 and MIT-style licences, parts in the public domain; GCC's libraries: GNU GPL 3
        with the GCC Runtime Library Exception 3.1" "${mingw_package}; ${gcc_package}"
        FILES /usr/share/doc/mingw-w64-x86-64-dev/copyright)
    file(COPY_FILE /usr/share/doc/gcc-mingw-w64-base/copyright ${OUT}/mingw-w64/debian-copyright-gcc.txt)
else()
    # emscripten's runtime: its JavaScript glue in lexitab.js, and the C and C++ libraries it links
    # into lexitab.wasm (musl, libc++, libc++abi, compiler-rt, dlmalloc), from the installed
    # package, whose copyright file covers each of them.
    debian_source_version(emscripten_package emscripten)
    set(emlib /usr/share/emscripten/system/lib)
    component(emscripten "emscripten's runtime: its JavaScript code and the C and C++ libraries it
        links into the program (musl libc, libc++, libc++abi, compiler-rt, dlmalloc)" ""
        "emscripten: MIT or University of Illinois/NCSA; musl: MIT; libc++, libc++abi, compiler-rt:
        Apache 2.0 with LLVM exceptions, or University of Illinois/NCSA; dlmalloc: public domain (CC0)"
        "${emscripten_package}"
        FILES /usr/share/doc/emscripten/copyright ${emlib}/libc/musl/COPYRIGHT)
    foreach(library libcxx libcxxabi compiler-rt)
        file(COPY_FILE ${emlib}/${library}/CREDITS.TXT ${OUT}/emscripten/CREDITS-${library}.txt)
    endforeach()
endif()

file(WRITE ${OUT}/README.txt "${readme}")
