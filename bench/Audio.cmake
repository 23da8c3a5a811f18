# SPDX-License-Identifier: MIT
# How long PlayAudio keeps its caller, and how soon a finished sound is released.
find_package(benchmark REQUIRED)
find_package(SFML 2.5 COMPONENTS audio REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(AUDIO_BENCH_SNDFILE REQUIRED IMPORTED_TARGET sndfile)

add_executable(audio_bench AudioBench.cpp)
# The half-second MIDI file the tests play too.
target_include_directories(audio_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
target_link_libraries(audio_bench PRIVATE chimora_audio sfml-audio PkgConfig::AUDIO_BENCH_SNDFILE benchmark::benchmark)

# From an alert's deadline to its sound started in OpenAL, for each format, beside a bare timerfd loop.
add_executable(latency_bench LatencyBench.cpp)
target_include_directories(latency_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
target_link_libraries(latency_bench PRIVATE chimora_audio chimora_model PkgConfig::AUDIO_BENCH_SNDFILE ${CMAKE_DL_LIBS})
# Its alBufferData and alSourcePlay stand in front of OpenAL's, to note when samples and sound arrive.
target_link_options(latency_bench PRIVATE -Wl,--export-dynamic-symbol=alSourcePlay -Wl,--export-dynamic-symbol=alBufferData)

# The cost of a slow MIDI file and of a long sound played again before it ends (scripted by hand, see its top).
add_executable(sound_load_bench SoundLoadBench.cpp)
target_include_directories(sound_load_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
target_link_libraries(sound_load_bench PRIVATE chimora_audio PkgConfig::AUDIO_BENCH_SNDFILE)
