# The two commands of the README, plus the benchmarks and the first hour played in a virtual display.
.PHONY: run test bench setup play-check

JOBS ?= $(shell nproc)

setup:
	./scripts/setup

run: setup
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	./build/release/kivvy

test: setup
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan

bench: setup
	cmake --preset bench
	cmake --build --preset bench -j $(JOBS)
	./build/bench/kivvy_bench

# The first hour, played in a window on a virtual display by the same script as the headless play test.
play-check: setup
	cmake --preset release
	cmake --build --preset release -j $(JOBS) --target kivvy-play
	xvfb-run -a -s "-screen 0 1280x720x24" ./build/release/kivvy-play
