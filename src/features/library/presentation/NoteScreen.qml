import Tolvane

PlaceholderPage { heading: App.strings.note }
