# Sound playback (SFML over OpenAL, with libsndfile and FluidSynth readers) and the sound library.
find_package(SFML 2.5 COMPONENTS audio REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile>=1.1)
pkg_check_modules(FLUIDSYNTH REQUIRED IMPORTED_TARGET fluidsynth>=2.0)

add_library(chimora_audio STATIC
    Audio/LibraryMessages.cpp
    Audio/MidiFileReader.cpp
    Audio/PlaybackWorker.cpp
    Audio/SndFileReader.cpp
    Audio/SoundDecoder.cpp
    Models/SoundItem.cpp
    Utils/AudioUtils.cpp
    Utils/SoundLibrary.cpp
)
target_include_directories(chimora_audio
    PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/Models ${CMAKE_CURRENT_SOURCE_DIR}/Utils
    PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/Audio)
target_link_libraries(chimora_audio
    PUBLIC chimora_core
    PRIVATE sfml-audio PkgConfig::SNDFILE PkgConfig::FLUIDSYNTH)
