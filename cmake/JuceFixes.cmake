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
