# make run    set up, build and start Quillary
# make test   set up, build and run every test layer
# make build  build the programs only: build/quillary, build/quillary-automation, build/hostcmd
# make bench  the benchmarks, side by side with their references
# make format formats the C++ (clang-format) and TypeScript (Prettier) sources

SHELL := /bin/bash
JOBS ?= $(shell nproc)
# A Node.js that the set-up installed into the project (when the system's is too old) comes
# first for every step.
export PATH := $(CURDIR)/.node/bin:$(PATH)

.PHONY: all setup page interface configure host build run test bench format clean

all: build

setup:
	@scripts/setup.sh

# The page that the program embeds.
page: setup
	npx vite build --logLevel warn

# The page, its type check and the scene gallery that the tests and benchmarks open.
interface: page
	npx tsc -p tsconfig.json
	@if [ -f vite.gallery.config.ts ]; then npx vite build -c vite.gallery.config.ts --logLevel warn; fi

configure:
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null

host: interface
	@$(MAKE) --no-print-directory configure
	cmake --build build -j $(JOBS)

build: host

# Builds only the program it starts.
run: page
	@$(MAKE) --no-print-directory configure
	cmake --build build -j $(JOBS) --target quillary
	./build/quillary

test: build
	cmake --build build -j $(JOBS) --target host_tests
	@scripts/test.sh

bench: build
	@scripts/bench.sh

format: setup
	@scripts/format.sh --write

clean:
	rm -rf build dist dist-gallery
