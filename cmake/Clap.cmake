# The CLAP plug-in, built from the same juce_add_plugin target by the CLAP extensions for JUCE
# (MIT; they bring the CLAP SDK). They are found through one cache variable, which defaults
# to a copy beside the project; without them the other formats build as before.

set (vantrel_clap_default "")

if (EXISTS "${CMAKE_SOURCE_DIR}/../shared/clap-juce-extensions/CMakeLists.txt")
    get_filename_component (vantrel_clap_default "${CMAKE_SOURCE_DIR}/../shared/clap-juce-extensions" ABSOLUTE)
endif()

set (VANTREL_CLAP_EXTENSIONS_DIR "${vantrel_clap_default}" CACHE PATH
     "The CLAP extensions for JUCE (clap-juce-extensions, with the CLAP SDK); empty leaves the CLAP out")

# The extensions' wrapper, built with our mends instead of the original, which stays untouched:
# - mono as well as stereo: the wrapper offers only the buses' default layout, so hosts get an
#   audio-ports configuration for each layout the processor supports;
# - show and hide act on the embedded editor (the wrapper reports failure for hide);
# - a choice (Mode, Focus) is stepped, as a switch is: with the extensions' option that gives
#   discrete parameters their index range (0 to 2), hosts offer three positions instead of a
#   continuous lane; the processor's normalised values and texts are those of the VST3.
# Configuring stops if the wrapper no longer has the code the mends expect.
function (vantrel_mend_clap_wrapper)
    vantrel_find_interface_source (clap_juce_sources "clap-juce-wrapper\\.cpp$" wrapper "the CLAP wrapper")

    file (READ "${wrapper}" content)
    file (READ "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/juce-mends/clap-port-configs.inc" configs)
    set_property (DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${wrapper}"
                  "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/juce-mends/clap-port-configs.inc")

    set (expected_1 "    uint32_t audioPortsConfigCount() const noexcept override\n    {\n        DBG(\"audioPortsConfigCount CALLED - returning 0\");\n        return 0;\n    }\n    bool audioPortsGetConfig(uint32_t /*index*/,\n                             clap_audio_ports_config * /*config*/) const noexcept override\n    {\n        return false;\n    }\n    bool audioPortsSetConfig(clap_id /*configId*/) noexcept override { return false; }\n")
    set (mended_1 "${configs}")

    # The ports as they are now, after a configuration was chosen.
    set (expected_2 "        const auto bus = processor->getBus(isInput, (int)index);\n        const auto busDefaultLayout = bus->getDefaultLayout();")
    set (mended_2 "        const auto bus = processor->getBus(isInput, (int)index);\n        const auto busDefaultLayout = bus->getCurrentLayout();")

    set (expected_3 "        if (editorWrapper != nullptr && editorWrapper->editor != nullptr)\n        {\n            return guiParentAttached;\n        }\n#endif\n        return false;\n    }\n")
    set (mended_3 "        if (editorWrapper != nullptr && editorWrapper->editor != nullptr)\n        {\n            editorWrapper->setVisible (true);\n            return guiParentAttached;\n        }\n#endif\n        return false;\n    }\n\n    bool guiHide() noexcept override\n    {\n        if (editorWrapper == nullptr || editorWrapper->editor == nullptr)\n            return false;\n\n        editorWrapper->setVisible (false);\n        return true;\n    }\n")

    set (expected_4 "        if (paramVariant.processorParam->isBoolean())\n        {\n")
    set (mended_4 "        if (paramVariant.processorParam->isBoolean() || paramVariant.processorParam->isDiscrete())\n        {\n")

    vantrel_build_mended (clap_juce_sources "${wrapper}" content 4 clap-juce-wrapper.cpp "CLAP wrapper")
endfunction()

function (vantrel_add_clap target)
    set (VANTREL_HAS_CLAP FALSE CACHE INTERNAL "Whether the CLAP is built")

    if (NOT VANTREL_SANITIZER STREQUAL "")
        return() # the sanitizer builds make their own targets only
    elseif (APPLE)
        message (STATUS "Vantrel: the CLAP is left out (it is built and tested on Linux)")
        return()
    elseif (NOT EXISTS "${VANTREL_CLAP_EXTENSIONS_DIR}/CMakeLists.txt")
        message (STATUS "Vantrel: the CLAP is left out (VANTREL_CLAP_EXTENSIONS_DIR does not name the CLAP extensions for JUCE)")
        return()
    endif()

    add_subdirectory ("${VANTREL_CLAP_EXTENSIONS_DIR}" "${CMAKE_BINARY_DIR}/clap-juce-extensions" EXCLUDE_FROM_ALL)
    clap_juce_extensions_plugin (TARGET ${target}
        CLAP_ID "com.holmetaudio.vantrel"
        CLAP_FEATURES audio-effect transient-shaper stereo mono
        CLAP_USE_JUCE_PARAMETER_RANGES DISCRETE)
    vantrel_mend_clap_wrapper()
    set (VANTREL_HAS_CLAP TRUE CACHE INTERNAL "Whether the CLAP is built")
    message (STATUS "Vantrel: building the CLAP with the extensions in ${VANTREL_CLAP_EXTENSIONS_DIR}")
endfunction()
