# JUCE 7.0.5's VST3 wrapper copies a channel-mapping entry that owns a std::vector on every
# process call (`const auto mapping = map[busIndex];`), so the plug-in would allocate on the
# audio thread. JUCE 7.0.6 takes a reference instead. We build the wrapper against a patched
# copy of that one header, placed in the build tree and searched before the system's modules;
# the installed JUCE files are never touched.
function (vantrel_use_patched_vst3_common target)
    if (NOT TARGET ${target})
        return()
    endif()

    get_target_property (module_base juce::juce_audio_processors INTERFACE_JUCE_MODULE_PATH)
    set (header_rel "juce_audio_processors/format_types/juce_VST3Common.h")
    set (original "${module_base}/${header_rel}")

    if (NOT EXISTS "${original}")
        return()
    endif()

    file (READ "${original}" content)
    set (faulty "const auto mapping = map[busIndex];")

    string (FIND "${content}" "${faulty}" position)

    if (position EQUAL -1)
        # Fixed upstream: nothing to patch.
        return()
    endif()

    string (REPLACE "${faulty}" "const auto& mapping = map[busIndex];" content "${content}")
    set (overlay "${CMAKE_BINARY_DIR}/juce_patched")
    file (WRITE "${overlay}/${header_rel}.new" "${content}")
    file (COPY_FILE "${overlay}/${header_rel}.new" "${overlay}/${header_rel}" ONLY_IF_DIFFERENT)
    file (REMOVE "${overlay}/${header_rel}.new")
    set_property (DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${original}")

    target_include_directories (${target} BEFORE PRIVATE "${overlay}")
    message (STATUS "Vantrel: VST3 wrapper built with the patched ${header_rel}")
endfunction()

# The LV2 bundle's dsp.ttl is written by JUCE's helper after the link; JUCE 7 gives choice
# parameters normalised scale points, and every version writes the maker's e-mail without its
# scheme. This mends both after the helper has run, and leaves a mended file alone.
function (vantrel_fix_lv2_turtle target)
    if (NOT TARGET ${target})
        return()
    endif()

    add_custom_command (TARGET ${target} POST_BUILD
        COMMAND "${CMAKE_COMMAND}" "-DTTL=$<TARGET_FILE_DIR:${target}>/dsp.ttl"
                -P "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/FixLv2Turtle.cmake"
        VERBATIM)
endfunction()

# Mends in the VST3 wrapper itself (the file that holds the plug-in's VST3 processor and
# controller classes), for the framework versions we build with:
#  - a block longer than the maximum the host announced overflowed the buffers prepared for
#    that maximum and crashed the host; it is now processed in pieces of at most that size
#    (juce-mends/vst3-oversized-blocks.inc);
#  - a normalised value that is not finite (NaN from a host's text field or automation) was
#    passed on to the parameters and shown back to the host; it is now ignored.
# The wrapper's source is copied into the build tree with the mends applied and compiled in
# place of the original; the framework's files are never touched. A framework version whose
# wrapper no longer has the code these mends expect stops the configuration, so the mends are
# looked at again rather than silently lost.
function (vantrel_mend_vst3_wrapper target)
    if (NOT TARGET ${target})
        return()
    endif()

    get_target_property (client juce::juce_audio_plugin_client_VST3 ALIASED_TARGET)
    vantrel_find_interface_source (${client} "juce_audio_plugin_client_VST3\\.cpp$" unity "the framework's VST3 wrapper")

    file (READ "${unity}" content)
    set_property (DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${unity}")

    # JUCE 7 keeps the wrapper in a file of its own that the unity file includes.
    get_filename_component (client_dir "${unity}" DIRECTORY)
    set (wrapper_include "#include \"VST3/juce_VST3_Wrapper.cpp\"")
    string (FIND "${content}" "${wrapper_include}" position)

    if (NOT position EQUAL -1)
        set (wrapper "${client_dir}/VST3/juce_VST3_Wrapper.cpp")
        file (READ "${wrapper}" wrapper_content)
        set_property (DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${wrapper}")
        # Its includes relative to itself, made relative to the module folder on the include path.
        string (REGEX REPLACE "#include \"\\.\\./([^\"]+)\"" "#include <juce_audio_plugin_client/\\1>"
                wrapper_content "${wrapper_content}")
        string (REPLACE "${wrapper_include}" "${wrapper_content}" content "${content}")
    endif()

    file (READ "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/juce-mends/vst3-oversized-blocks.inc" pieces)
    set_property (DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                  "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/juce-mends/vst3-oversized-blocks.inc")

    # Each mend: the code it expects, and what takes its place.
    set (expected_1 "static void setValueAndNotifyIfChanged (AudioProcessorParameter& param, float newValue)\n{\n")
    set (mended_1 "${expected_1}    if (! std::isfinite (newValue)) // a NaN or infinity from the host is ignored\n        return;\n\n")

    set (expected_2 "        bool setNormalized (Vst::ParamValue v) override\n        {\n            v = jlimit (0.0, 1.0, v);")
    set (mended_2 "        bool setNormalized (Vst::ParamValue v) override\n        {\n            if (! std::isfinite (v)) // a NaN or infinity from the host is ignored\n                return false;\n\n            v = jlimit (0.0, 1.0, v);")

    set (expected_3 "    template <typename FloatType>\n    void processAudio (Vst::ProcessData& data)\n    {\n        ClientRemappedBuffer<FloatType>")
    set (mended_3 "${pieces}    template <typename FloatType>\n    void vantrelProcessAudioPiece (Vst::ProcessData& data)\n    {\n        ClientRemappedBuffer<FloatType>")

    set (expected_4 "        bufferMapper.prepare (bufferSize);\n    }")
    set (mended_4 "        bufferMapper.prepare (bufferSize);\n        vantrelPreparedBlockSize = bufferSize;\n    }")

    vantrel_build_mended (${client} "${unity}" content 4 juce_audio_plugin_client_VST3.cpp "VST3 wrapper")
endfunction()

# The framework's X11 windows: each window is made with a colormap of its own, created and
# installed, that nothing ever frees, so every editor opened in a host left one (about 33 KB)
# in the X server until the plug-in was unloaded. The mend frees a window's colormap with the
# window (the X server ignores a request to free a screen's default colormap). The window
# code is one file that the module's unity file includes; it is put into a copy of the unity
# file, whose other includes then go through the module folder on the include path.
function (vantrel_mend_x11_windows)
    if (NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
        return()
    endif()

    get_target_property (gui_basics juce::juce_gui_basics ALIASED_TARGET)

    if (NOT gui_basics)
        set (gui_basics juce::juce_gui_basics)
    endif()

    vantrel_find_interface_source (${gui_basics} "juce_gui_basics\\.cpp$" unity "the framework's GUI module")
    get_filename_component (module_dir "${unity}" DIRECTORY)

    file (READ "${unity}" content)
    set_property (DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${unity}")

    # JUCE 7 and 8 keep the window code under different names.
    foreach (candidate "native/x11/juce_linux_XWindowSystem.cpp" "native/juce_XWindowSystem_linux.cpp")
        string (FIND "${content}" "#include \"${candidate}\"" position)

        if (NOT position EQUAL -1)
            set (window_source "${candidate}")
            break()
        endif()
    endforeach()

    if (NOT window_source)
        message (FATAL_ERROR "Vantrel: the framework's GUI module does not include the X11 window code we mend")
    endif()

    file (READ "${module_dir}/${window_source}" window_content)
    set_property (DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${module_dir}/${window_source}")
    string (REPLACE "\r\n" "\n" window_content "${window_content}")

    set (expected_1 "    peer->clearWindowAssociation();\n\n    X11Symbols::getInstance()->xDestroyWindow (display, windowH);\n")
    set (mended_1 "    peer->clearWindowAssociation();\n\n    // The colormap made for the window goes with it.\n    XWindowAttributes vantrelAttributes {};\n    const auto vantrelColormap = X11Symbols::getInstance()->xGetWindowAttributes (display, windowH, &vantrelAttributes) != 0\n                                     ? vantrelAttributes.colormap : (Colormap) None;\n\n    X11Symbols::getInstance()->xDestroyWindow (display, windowH);\n\n    if (vantrelColormap != None)\n        X11Symbols::getInstance()->xFreeColormap (display, vantrelColormap);\n")

    string (REPLACE "#include \"${window_source}\"" "${window_content}" content "${content}")
    # The unity file's includes, relative to its folder, through the module's parent folder.
    get_filename_component (module_name "${module_dir}" NAME)
    string (REGEX REPLACE "#include \"([^\"]+)\"" "#include <${module_name}/\\1>" content "${content}")

    vantrel_build_mended (${gui_basics} "${unity}" content 1 juce_gui_basics.cpp "GUI module's X11 window code")
endfunction()

# The source of the interface target whose path matches the pattern, into out_var; stops the
# configuration when there is none.
function (vantrel_find_interface_source interface_target pattern out_var what)
    get_target_property (sources ${interface_target} INTERFACE_SOURCES)

    foreach (source IN LISTS sources)
        if (source MATCHES "${pattern}")
            set (${out_var} "${source}" PARENT_SCOPE)
            return()
        endif()
    endforeach()

    message (FATAL_ERROR "Vantrel: the source of ${what} was not found")
endfunction()

# Applies the mends expected_1/mended_1 … expected_<count>/mended_<count> (the caller's
# variables) to the text in the caller's variable content_var, writes it into the build tree as
# juce_mended/<name> (rewritten only when it changed, so nothing rebuilds needlessly) and
# compiles it in place of original among the interface target's sources. A mend whose expected
# code is not there stops the configuration.
function (vantrel_build_mended interface_target original content_var count name what)
    set (content "${${content_var}}")

    foreach (i RANGE 1 ${count})
        string (FIND "${content}" "${expected_${i}}" position)

        if (position EQUAL -1)
            message (FATAL_ERROR "Vantrel: this ${what} is not one whose mends we know (mend ${i} of ${original})")
        endif()

        string (REPLACE "${expected_${i}}" "${mended_${i}}" content "${content}")
    endforeach()

    set (mended "${CMAKE_BINARY_DIR}/juce_mended/${name}")
    file (WRITE "${mended}.new" "${content}")
    file (COPY_FILE "${mended}.new" "${mended}" ONLY_IF_DIFFERENT)
    file (REMOVE "${mended}.new")

    get_target_property (sources ${interface_target} INTERFACE_SOURCES)
    list (REMOVE_ITEM sources "${original}")
    list (APPEND sources "${mended}")
    set_property (TARGET ${interface_target} PROPERTY INTERFACE_SOURCES "${sources}")
    message (STATUS "Vantrel: ${what} built with our mends (${mended})")
endfunction()
