# SPDX-License-Identifier: MIT
# Sound playback through OpenAL Soft's wave backend (what was played is read back from a WAV file), and the
# sound library against folders built in a temporary home.
find_package(PkgConfig REQUIRED)
pkg_check_modules(AUDIO_TEST_SNDFILE REQUIRED IMPORTED_TARGET sndfile)

add_library(chimora_audio_test_support STATIC audio/AudioTestSupport.cpp audio/SoundMutations.cpp)
# The decoder is tested on its own too, without a device.
target_include_directories(chimora_audio_test_support PUBLIC audio ${PROJECT_SOURCE_DIR}/app/Audio)
target_link_libraries(chimora_audio_test_support PUBLIC chimora_test_support chimora_audio PkgConfig::AUDIO_TEST_SNDFILE)

chimora_test(audio_tests
    audio/BlockingFileTest.cpp
    audio/DamagedSoundTest.cpp
    audio/MidiRenderTest.cpp
    audio/PileUpTest.cpp
    audio/PlayAudioTest.cpp
    audio/SoundCacheTest.cpp
    audio/SoundImportTest.cpp
    audio/SoundLibraryTest.cpp
)
target_link_libraries(audio_tests PRIVATE chimora_audio_test_support)

chimora_test(audio_no_device_tests audio/NoAudioDeviceTest.cpp)
target_link_libraries(audio_no_device_tests PRIVATE chimora_audio_test_support)
# Damaged Ogg files make libsndfile leave a little of libvorbis's memory behind (tests/lsan.supp).
set_tests_properties(audio_tests PROPERTIES ENVIRONMENT
    "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/lsan.supp:print_suppressions=0")

# The module the program opens on its first sound, opened the same way; this suite links no audio library.
chimora_test(audio_module_tests audio/AudioModuleTest.cpp)
target_link_libraries(audio_module_tests PRIVATE chimora_test_support chimora_audio_loader)
target_link_options(audio_module_tests PRIVATE "LINKER:--export-dynamic-symbol=*7Chimora*")
add_dependencies(audio_module_tests chimora_audio_module)
target_compile_definitions(audio_module_tests PRIVATE CHIMORA_AUDIO_MODULE="$<TARGET_FILE:chimora_audio_module>")
