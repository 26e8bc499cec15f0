# The two commands of the README. Everything else is CMake.
JOBS ?= $(shell nproc)
RELEASE_DIR := build/release
TEST_DIR := build/test
FUZZ_DIR := build/fuzz
# The program `make run` starts: any name of apps/CMakeLists.txt.
PROGRAM ?= DQU7700DG

.PHONY: run test deps

deps:
	@scripts/install-deps

run: deps
	cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DVASKORIA_TESTS=OFF
	cmake --build $(RELEASE_DIR) -j $(JOBS) --target $(PROGRAM)
	$(RELEASE_DIR)/bin/$(PROGRAM)

test: deps
	cmake -S . -B $(TEST_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVASKORIA_SANITIZE=ON -DVASKORIA_TESTS=ON
	cmake --build $(TEST_DIR) -j $(JOBS)
	cd $(TEST_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)
	cmake -S . -B $(FUZZ_DIR) -G Ninja -DVASKORIA_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++
	cmake --build $(FUZZ_DIR) -j $(JOBS)
	cd $(FUZZ_DIR) && ctest --output-on-failure -j $(JOBS)
