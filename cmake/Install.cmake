# SPDX-License-Identifier: GPL-3.0-or-later
#
# Installation the way Linux audio software is installed: `cmake --install <build> [--prefix P]`
# puts the plug-ins where hosts look (P/lib/vst3, P/lib/lv2, P/lib/clap), the standalone app and the
# renderer in P/bin, a desktop entry with its icons, a man page and the documentation. CPack
# builds a Debian package from the same rules.

set (VANTREL_APP_ID "com.HolmetAudio.Vantrel")
set (vantrel_artefacts "${CMAKE_BINARY_DIR}/Vantrel_artefacts/${CMAKE_BUILD_TYPE}")
set (vantrel_packaging "${CMAKE_SOURCE_DIR}/packaging/linux")
set (vantrel_generated "${CMAKE_BINARY_DIR}/packaging")

install (DIRECTORY "${vantrel_artefacts}/VST3/Vantrel.vst3" DESTINATION lib/vst3 USE_SOURCE_PERMISSIONS)
install (DIRECTORY "${vantrel_artefacts}/LV2/Vantrel.lv2" DESTINATION lib/lv2 USE_SOURCE_PERMISSIONS)

if (VANTREL_HAS_CLAP)
    install (FILES "${vantrel_artefacts}/CLAP/Vantrel.clap" DESTINATION lib/clap
             PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    set (vantrel_clap_binary lib/clap/Vantrel.clap)
endif()
install (PROGRAMS "${vantrel_artefacts}/Standalone/Vantrel" DESTINATION bin RENAME vantrel)
install (TARGETS vantrel-render RUNTIME DESTINATION bin)

# The desktop entry names the installed app; setup.sh writes its own for a user install.
set (EXEC vantrel)
set (ICON "${VANTREL_APP_ID}")
configure_file ("${vantrel_packaging}/vantrel.desktop.in" "${vantrel_generated}/${VANTREL_APP_ID}.desktop" @ONLY)
install (FILES "${vantrel_generated}/${VANTREL_APP_ID}.desktop" DESTINATION share/applications)

install (FILES "${vantrel_packaging}/vantrel.svg" DESTINATION share/icons/hicolor/scalable/apps RENAME "${VANTREL_APP_ID}.svg")

foreach (size 48 128 256)
    install (FILES "${vantrel_packaging}/vantrel-${size}.png"
             DESTINATION "share/icons/hicolor/${size}x${size}/apps" RENAME "${VANTREL_APP_ID}.png")
endforeach()

# Man pages and Debian changelogs are installed compressed, with no time stamp in them.
set (VERSION "${PROJECT_VERSION}")
configure_file ("${vantrel_packaging}/vantrel-render.1" "${vantrel_generated}/vantrel-render.1" @ONLY)
configure_file ("${vantrel_packaging}/vantrel.1" "${vantrel_generated}/vantrel.1" @ONLY)
configure_file ("${vantrel_packaging}/changelog" "${vantrel_generated}/changelog" @ONLY)

set (compressed "")

foreach (file vantrel-render.1 vantrel.1 changelog)
    add_custom_command (OUTPUT "${vantrel_generated}/${file}.gz"
        COMMAND gzip -9nkf "${vantrel_generated}/${file}"
        DEPENDS "${vantrel_generated}/${file}"
        VERBATIM)
    list (APPEND compressed "${vantrel_generated}/${file}.gz")
endforeach()

add_custom_target (vantrel_packaging_files ALL DEPENDS ${compressed})

install (FILES "${vantrel_generated}/vantrel-render.1.gz" "${vantrel_generated}/vantrel.1.gz" DESTINATION share/man/man1)

# `cmake --install --strip` and the package strip what install(TARGETS) does not cover.
install (CODE "
    if (CMAKE_INSTALL_DO_STRIP)
        foreach (binary bin/vantrel lib/lv2/Vantrel.lv2/libVantrel.so lib/vst3/Vantrel.vst3/Contents/x86_64-linux/Vantrel.so ${vantrel_clap_binary})
            execute_process (COMMAND \"${CMAKE_STRIP}\" --strip-unneeded \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${binary}\")
        endforeach()
    endif()")
install (FILES "${CMAKE_SOURCE_DIR}/README.md" "${CMAKE_SOURCE_DIR}/LICENSE" "${vantrel_packaging}/copyright"
         DESTINATION share/doc/vantrel)
install (FILES "${vantrel_generated}/changelog.gz" DESTINATION share/doc/vantrel RENAME changelog.gz)

# The Debian package: plug-ins in /usr/lib/vst3, /usr/lib/lv2 and /usr/lib/clap, dependencies worked out
# from the binaries by dpkg-shlibdeps.
set (CPACK_GENERATOR DEB)
set (CPACK_PACKAGE_NAME vantrel)
set (CPACK_PACKAGE_VENDOR "Holmet Audio")
set (CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set (CPACK_PACKAGE_CONTACT "Holmet Audio <support@holmetaudio.com>")
if (VANTREL_HAS_CLAP)
    set (vantrel_formats "VST3, LV2, CLAP")
    set (vantrel_format_words "VST3, LV2 and CLAP")
else()
    set (vantrel_formats "VST3, LV2")
    set (vantrel_format_words "VST3 and LV2")
endif()

set (CPACK_PACKAGE_DESCRIPTION_SUMMARY "transient shaper plug-in (${vantrel_formats}, standalone)")
set (CPACK_PACKAGING_INSTALL_PREFIX /usr)
set (CPACK_STRIP_FILES ON)
set (CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set (CPACK_DEBIAN_PACKAGE_SECTION sound)
set (CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set (CPACK_DEBIAN_PACKAGE_MAINTAINER "Holmet Audio <support@holmetaudio.com>")
set (CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://holmetaudio.com")
set (CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

# CPack adds an ldconfig call to the package's scripts for any ELF object directly in a folder
# of /usr/lib, which the CLAP file in /usr/lib/clap is (no program links it; the call is
# harmless). It cannot be turned off without giving up the dependencies worked out from the
# binaries, so the package tells lintian so.
if (VANTREL_HAS_CLAP)
    install (FILES "${vantrel_packaging}/lintian-overrides" DESTINATION share/lintian/overrides RENAME vantrel)
endif()
set (CPACK_DEBIAN_COMPRESSION_TYPE xz)
# CPack puts the summary first and indents every line of this under it; "." alone separates
# paragraphs.
set (CPACK_DEBIAN_PACKAGE_DESCRIPTION
"Vantrel estimates, sample by sample, how much of a signal is the onset of a
hit and how much is its body, and gives each its own gain. It adds transient
saturation, soft-clips, applies an output gain and blends the result with the
dry signal: more snap or less ring on drums, loops, bass and guitars.
.
The package holds the ${vantrel_format_words} plug-ins, a standalone
application for JACK and ALSA, and vantrel-render, which runs audio files
through the plug-in's processor from the command line.")

include (CPack)
